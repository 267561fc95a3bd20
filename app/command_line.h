// What a command line asks of the program: the dialog (no arguments), the
// help, the version, or a table of FIRST to LAST by STEP, by temperature or
// by pressure, in one of the data formats, written without the dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/table_rows.h"

namespace app {

/// How the table of a command line is written on standard output.
enum class DataFormat {
  table,  ///< the table file's own bytes
  csv,    ///< comma-separated values with a header line
  tsv,    ///< tab-separated values with a header line
  json,   ///< one array with an object per row
};

/// The options of the command line.
enum class Option { help, version, format, exact, step, pressure, columns };

/// One option of the command line; --help, the manual page and the shell
/// completion each list every option of this table, and no other.
struct OptionSpec {
  Option option;
  std::string_view name;  ///< with its two dashes: "--format"
  bool takes_value;       ///< "--format=VALUE" or "--format VALUE"; without, "=" is refused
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
  /// FIRST, LAST and STEP: by temperature FIRST and LAST from -999 to 9999
  /// °C, LAST above 0, STEP from 0.001 to 10999 (10 unless given); by
  /// pressure within the saturation line's pressures, STEP from 0.000001
  /// to 22.12 MPa (1 unless given).
  RowSequence rows;
  /// The columns and their order ("--columns"); without a choice, today's.
  ColumnList columns;
};

struct CommandLine {
  enum class Kind { dialog, usage, version, table, bad };
  Kind kind = Kind::dialog;
  TableRequest table;   ///< for `table`
  std::string problem;  ///< for `bad`: what was wrong, one line without its end
};

/// Reads the command line: no arguments is the dialog; "--help" and
/// "--version" answer at once when they are met; otherwise the options
/// "--format=FORMAT" (or "--format FORMAT"), "--exact", "--step=STEP" (or
/// "--step STEP"), "--pressure" and "--columns=LIST" (or "--columns LIST":
/// keys parted by commas, or "all"), in any order until "--", and the
/// operands FIRST and LAST, or FIRST alone for its one row. FIRST, LAST and STEP are decimal numbers with
/// an optional sign and at most 3 decimals (by pressure 6): no exponent, no
/// blank, a point and never a comma. An argument that starts with "-" and
/// a digit is a number, not an option. Everything else is `bad`, with the
/// first problem found.
CommandLine parse_command_line(int argc, const char* const argv[]);

}  // namespace app
