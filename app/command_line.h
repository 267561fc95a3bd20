// What a command line asks of the program: the dialog (no arguments), the
// help, the version, or a table of FIRST to LAST in one of the data
// formats, written without the dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

/// How the table of a command line is written on standard output.
enum class DataFormat {
  table,  ///< the table file's own bytes
  csv,    ///< comma-separated values with a header line
  tsv,    ///< tab-separated values with a header line
  json,   ///< one array with an object per row
};

/// The options of the command line.
enum class Option { help, version, format, exact };

/// One option as --help, the manual page and the shell completion list it.
struct OptionSpec {
  Option option;
  std::string_view name;  ///< with its two dashes: "--format"
  bool takes_value;       ///< "--format=VALUE" or "--format VALUE"; without, "=" is refused
  std::string_view help;  ///< what it does, in one line
};

/// Every option of the command line, in the order of the usage line.
std::span<const OptionSpec> command_line_options();

/// The names that "--format" takes, in the order of DataFormat.
std::span<const std::string_view> format_names();

/// A table asked for on the command line.
struct TableRequest {
  DataFormat format = DataFormat::table;
  /// Each value as the shortest decimal that reads back as the same single
  /// instead of the table's digits (not with `table`).
  bool exact = false;
  std::int32_t T1 = 0;  ///< first temperature, -999 to 9999
  std::int32_t T2 = 0;  ///< last temperature, 1 to 9999
};

struct CommandLine {
  enum class Kind { dialog, usage, version, table, bad };
  Kind kind = Kind::dialog;
  TableRequest table;   ///< for `table`
  std::string problem;  ///< for `bad`: what was wrong, one line without its end
};

/// Reads the command line: no arguments is the dialog; "--help" and
/// "--version" answer at once when they are met; otherwise the options
/// "--format=FORMAT" (or "--format FORMAT") and "--exact", in any order
/// until "--", and the two operands FIRST and LAST. An argument that starts
/// with "-" and a digit is a temperature, not an option. Everything else is
/// `bad`, with the first problem found.
CommandLine parse_command_line(int argc, const char* const argv[]);

}  // namespace app
