#include "app/data_formats.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "textio/fixed_point_field.h"

namespace app {
namespace {

char separator(DataFormat format) { return format == DataFormat::tsv ? '\t' : ','; }

// The shortest decimal that reads back as the same single; the exponent
// form where it is shorter ("1e-40"), which every reader of numbers takes.
std::string shortest_digits(float x) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, x);
  return std::string(digits, error == std::errc{} ? end : digits);
}

std::string value_text(DataFormat format, float x, int decimals, bool exact) {
  if (!std::isfinite(x)) {
    if (format == DataFormat::json) return "null";
    return textio::edit_decimal(x, decimals);  // NaN, Infinity, -Infinity
  }
  return exact ? shortest_digits(x) : textio::edit_decimal(x, decimals);
}

}  // namespace

std::string document_start(DataFormat format) {
  if (format == DataFormat::json) return "[";
  std::string header;
  for (const RowColumn& column : row_columns) {
    if (!header.empty()) header += separator(format);
    header += column.key;
  }
  header += '\n';
  return header;
}

std::string row_text(DataFormat format, const TableRow& row, bool exact, bool first_row) {
  std::string text;
  if (format == DataFormat::json) text = first_row ? "\n{" : ",\n{";
  for (const RowColumn& column : row_columns) {
    const std::string value = value_text(format, row.*column.value, column.field.decimals, exact);
    if (format == DataFormat::json) {
      if (&column != &row_columns.front()) text += ", ";
      text += '"';
      text += column.key;
      text += "\": ";
    } else if (&column != &row_columns.front()) {
      text += separator(format);
    }
    text += value;
  }
  text += format == DataFormat::json ? "}" : "\n";
  return text;
}

std::string document_end(DataFormat format) { return format == DataFormat::json ? "\n]\n" : ""; }

}  // namespace app
