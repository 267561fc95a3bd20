// Runs the built program in a fresh directory with its answers piped to
// standard input (test-only).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace vaptab_test {

/// The result file's name in the directory of the run.
inline constexpr const char* table_file_name = "VAPTABV30.DOC";

struct VaptabRun {
  int exit_status = -1;                 ///< WEXITSTATUS, or -1 when killed by a signal
  int signal = 0;                       ///< the signal that killed it, or 0
  std::string console;                  ///< every byte of standard output
  std::string errors;                   ///< every byte of standard error
  std::optional<std::string> table_file;  ///< VAPTABV30.DOC afterwards, if it exists

  /// Standard error up to the traceback table: the report lines alone.
  std::string report() const;
  /// Every report line of standard error, each traceback table left out
  /// (a close error can follow the first report).
  std::string report_lines() const;
};

/// Runs vaptab in an empty temporary directory with `answers` as its whole
/// standard input. `existing_file` is written to VAPTABV30.DOC first.
VaptabRun run_vaptab(const std::string& answers,
                     const std::optional<std::string>& existing_file = std::nullopt);

/// Runs vaptab with `options` in `directory` (options.directory is set to
/// it); the table file is read from there afterwards when it is a regular
/// file. Under ThreadSanitizer the program's exit is not held back for the
/// sanitizer's customary second, in which its other thread would run on.
VaptabRun run_vaptab_in(const testing_support::TemporaryDirectory& directory,
                        testing_support::ChildOptions options);

/// The console's bytes of the dialog when standard output is a pipe (no
/// echo), piece by piece.
namespace console {
/// A prompt as it is shown: its blank control character is not written.
std::string shown(std::string_view prompt);
/// Title CR, LF attribution CR, LF CR (blank line), LF and the first prompt.
std::string banner();
/// Right after an answer: the blank line (a CR alone) and the last prompt.
std::string ask_last();
/// The pitch menu right after an answer, up to its open prompt.
std::string pitch_menu();
/// The output menu right after an answer, up to its open prompt.
std::string output_menu();
/// Blank line, the ready message, and the LF that its read settles.
std::string ready();
/// The dialog up to the output menu's open prompt, every answer taken at the
/// first try.
std::string up_to_output_menu();
/// The whole dialog, every answer taken at the first try, up to the LF that
/// the ready pause's read settles.
std::string whole_dialog();
/// The input error as the default output writes it, blank and CR LF included.
std::string input_error_on_default_output();
}  // namespace console

/// A table file as a reader of its lines sees it: lines end at LF, a CR in
/// front of the LF is dropped.
struct TableView {
  /// One letter per line: T page title, A attribution line, H column header,
  /// R row, _ empty line, ? anything else. A group's blank line followed by
  /// the form feed of a new page reads "_|".
  std::string shape;
  /// The row lines, each the row without its first column (77 bytes).
  std::vector<std::string> rows;
  /// The file ends with CR LF.
  bool ends_with_line_end = false;

  /// The temperature field of every row without its blanks, e.g. "-50.000".
  std::vector<std::string> temperatures() const;
};

TableView view_table(const std::string& file);

}  // namespace vaptab_test
