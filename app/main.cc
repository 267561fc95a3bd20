// vaptab: tabulates the saturation properties of water and steam. The
// dialog's answer lines are its only input; of the command line it reads only
// a single "--help" or "--version".
#include "app/dialog.h"
#include "app/math_failure_ending.h"
#include "app/run_values.h"
#include "app/table_writer.h"
#include "app/usage.h"
#include "textio/console_charset.h"
#include "textio/platform.h"
#include "textio/run_ending.h"

int main(int argc, char** argv) {
  textio::platform().prepare_process();
  textio::install_run_endings();
  textio::choose_console_charset();
  textio::install_control_event_handler();
  app::install_math_failure_ending();

  if (const auto request = app::command_line_request(argc, argv); request != app::CommandLineRequest::dialog) {
    app::answer_request(request);
  }

  app::RunValues run;
  app::run_dialog(run);
  // Ends the run with the stop once the last row is written.
  app::write_table(run);
}
