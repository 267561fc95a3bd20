// vaptab: tabulates the saturation properties of water and steam. Takes no
// command-line arguments; the dialog's answer lines are its only input.
#include "app/dialog.h"
#include "app/math_failure_ending.h"
#include "app/run_values.h"
#include "app/table_writer.h"
#include "textio/platform.h"
#include "textio/run_ending.h"

int main() {
  textio::platform().prepare_process();
  textio::install_control_event_handler();
  app::install_math_failure_ending();

  app::RunValues run;
  app::run_dialog(run);
  // Ends the run with the stop once the last row is written.
  app::write_table(run);
}
