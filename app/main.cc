// vaptab: tabulates the saturation properties of water and steam. Without
// arguments the dialog's answer lines are its only input; a command line
// asks for the help, the version, or a table of FIRST to LAST written
// straight to standard output.
#include "app/command_line.h"
#include "app/dialog.h"
#include "app/math_failure_ending.h"
#include "app/requested_table.h"
#include "app/run_values.h"
#include "app/table_writer.h"
#include "app/usage.h"
#include "textio/console_charset.h"
#include "textio/platform.h"
#include "textio/run_ending.h"

int main(int argc, char** argv) {
  textio::prepare_process();
  textio::install_run_endings();
  textio::choose_console_charset();
  textio::install_control_event_handler();
  app::install_math_failure_ending();

  const app::CommandLine command_line = app::parse_command_line(argc, argv);
  switch (command_line.kind) {
    case app::CommandLine::Kind::usage: app::answer_request(app::CommandLineRequest::usage);
    case app::CommandLine::Kind::version: app::answer_request(app::CommandLineRequest::version);
    case app::CommandLine::Kind::bad: textio::end_with_usage_error(command_line.problem);
    case app::CommandLine::Kind::table: app::write_requested_table(command_line.table);
    case app::CommandLine::Kind::dialog: break;
  }

  app::RunValues run;
  app::run_dialog(run);
  // Ends the run with the stop once the last row is written.
  app::write_table(app::whole_degrees(run.T1, run.T2));
}
