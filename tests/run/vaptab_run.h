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

/// One line of a report's traceback table, split into its columns.
struct TracebackFrame {
  std::string image;
  std::string pc;
  std::string routine;
  std::string line;
  std::string source;
};

struct VaptabRun {
  int exit_status = -1;                   ///< WEXITSTATUS, or -1 when killed by a signal
  int signal = 0;                         ///< the signal that killed it, or 0
  std::string console;                    ///< every byte of standard output
  std::string errors;                     ///< every byte of standard error
  std::optional<std::string> table_file;  ///< VAPTABV30.DOC afterwards, if it exists

  /// Standard error up to the traceback table: the report lines alone.
  std::string report() const;
  /// Every report line of standard error, each traceback table left out
  /// (a close error can follow the first report).
  std::string report_lines() const;
  /// The frames of the traceback table, innermost first; none without one.
  std::vector<TracebackFrame> traceback() const;
};

/// Runs vaptab with `options` in `directory` (options.directory is set to
/// it); the table file is read from there afterwards when it is a regular
/// file. Under ThreadSanitizer the program's exit is not held back for the
/// sanitizer's customary second, in which its other thread would run on.
/// `arguments` are the command line after the program's name.
VaptabRun run_vaptab_in(const testing_support::TemporaryDirectory& directory, testing_support::ChildOptions options,
                        const std::vector<std::string>& arguments = {});

/// The same in a directory given by its path (one that a test made below a
/// TemporaryDirectory, say); the table file is not read.
VaptabRun run_vaptab_at(const std::string& directory, testing_support::ChildOptions options,
                        const std::vector<std::string>& arguments = {});

/// run_vaptab_in an empty temporary directory with `answers` as the whole
/// standard input. `existing_file` is written to VAPTABV30.DOC first.
VaptabRun run_vaptab(const std::string& answers, const std::optional<std::string>& existing_file = std::nullopt);

/// A long table from 0 °C that ends before the first math failure: 271
/// rows, about 22 kB, far more than a 4 kB pipe holds.
inline constexpr int long_table_last = 2700;
inline constexpr int long_table_rows = 271;

/// The answer lines for a table from T1 to T2 with the 10 °C pitch to the
/// destination `output_choice` (1 file, 2 printer, 3 console), and the line
/// of the ready pause.
std::string answers(int T1, int T2, int output_choice = 1);

/// Report lines as the program writes them.
namespace report {
/// The system's text for an errno value, on its line.
std::string system_text(int error);
/// The system's text and the write error (38) of a unit.
std::string write_error(int error, int unit, const std::string& name);
/// The close error (28) of a unit, which has no system text.
std::string close_error(int unit, const std::string& name);
}  // namespace report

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
/// The retries, each right after the failed answer was read. First
/// temperature: the input error on the default output, the blank line (a CR
/// alone) and the prompt after its owed LF.
std::string first_temperature_again();
/// Last temperature not an integer: the input error as a console record, the
/// blank line and the prompt.
std::string last_temperature_again_after_error();
/// Last temperature 0 or less: a blank line, the message to enter it again,
/// the blank line and the prompt.
std::string last_temperature_again_after_zero();
/// Pitch not an integer: the input error on the default output, then the
/// prompt alone; the menu is not written again.
std::string pitch_again();
}  // namespace console

/// The column header's first record behind its "0" control character,
/// which the framing writes as an LF of its own before it: the blank of the
/// one-column skip, then the labels ("温度" in Shift-JIS); 79 bytes.
inline constexpr std::string_view column_header =
    " \x89\xb7\x93\x78(deg)        (MPa)       (KG/m2 A)      v1(m3/Kg)  v2(m3/Kg) (1/v2)(KG/m3)";

/// The 100 °C row without its first column, the blank that serves as its
/// control character; 77 bytes. The digits are the property values at
/// 100 °C rounded to each field's decimals; the density is 1/v2.
inline constexpr std::string_view row_100 =
    " 100.000    0.10132527     10332.30176    0.00104371    1.6729969    0.597730";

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

/// The pieces of `text` between the `separator`s: one more than there are
/// separators, empty ones included.
std::vector<std::string> split(const std::string& text, char separator);

/// The shape (as TableView names its lines) of a whole table of `row_count`
/// rows: title, attribution, empty line, header, empty line; a blank line
/// after every fifth row; after every 25th the form feed of a new page,
/// title, attribution.
std::string table_shape(int row_count);

/// The temperature fields of `count` rows from `first` on in steps of 10,
/// as TableView::temperatures gives them: "first.000", "first+10.000", ...
std::vector<std::string> temperatures(int first, int count);

}  // namespace vaptab_test
