// Runs the built program in a fresh directory with its answers piped to
// standard input (test-only).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vaptab_test {

struct VaptabRun {
  int exit_status = -1;                 ///< WEXITSTATUS, or -1 when killed by a signal
  std::string console;                  ///< every byte of standard output
  std::string errors;                   ///< every byte of standard error
  std::optional<std::string> table_file;  ///< VAPTABV30.DOC afterwards, if it exists

  /// Standard error up to the traceback table: the report lines alone.
  std::string report() const;
};

/// Runs vaptab in an empty temporary directory with `answers` as its whole
/// standard input. `existing_file` is written to VAPTABV30.DOC first.
VaptabRun run_vaptab(const std::string& answers,
                     const std::optional<std::string>& existing_file = std::nullopt);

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
