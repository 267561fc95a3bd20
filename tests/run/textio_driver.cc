// A small program built from the text layer alone, for tests of real
// devices, files and signals. Usage: textio_driver console|read|file
//   console  writes two console records and stops;
//   read     writes a prompt, reads an answer and echoes its value;
//   file     connects VAPTABV30.DOC, writes two records to it and stops.
#include <string>
#include <string_view>

#include "textio/keyboard_input.h"
#include "textio/output_statements.h"
#include "textio/platform.h"
#include "textio/run_ending.h"

using namespace textio;

int main(int argc, char** argv) {
  prepare_process();
  install_run_endings();
  install_control_event_handler();
  const std::string_view mode = argc > 1 ? argv[1] : "console";
  connect_unit(console_unit(), "CON");
  write_list_form(console_unit(), "title");
  if (mode == "read") {
    int value = 0;
    write_record(console_unit(), " answer: ", true);
    static_cast<void>(read_with_error_branch(value));
    write_list_form(console_unit(), std::to_string(value));
  } else if (mode == "file") {
    connect_unit(result_unit(), "VAPTABV30.DOC");
    write_list_form(result_unit(), "row 1");
    write_list_form(result_unit(), "row 2");
  } else {
    write_list_form(console_unit(), "last");
  }
  stop_run();
}
