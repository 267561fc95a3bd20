#include "app/data_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "textio/fixed_point_field.h"

namespace app {
namespace {

char separator(DataFormat format) { return format == DataFormat::tsv ? '\t' : ','; }

// The shortest decimal that reads back as the same single; the exponent
// form where it is shorter ("1e-40"), which every reader of numbers takes.
void append_shortest_digits(std::string& text, float x) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, x);
  text.append(digits, error == std::errc{} ? end : digits);
}

// The most decimals of a column: the room of a value's text.
constexpr int most_decimals = [] {
  int most = 0;
  for (const RowColumn& column : row_columns) most = std::max(most, column.field.decimals);
  return most;
}();

void append_value(std::string& text, DataFormat format, float x, int decimals, bool exact) {
  if (!std::isfinite(x) && format == DataFormat::json) {
    text += "null";
  } else if (exact && std::isfinite(x)) {
    append_shortest_digits(text, x);
  } else {
    char digits[textio::decimal_text_room(most_decimals)];  // NaN, Infinity, -Infinity too
    text.append(digits, textio::edit_decimal_into(digits, x, decimals));
  }
}

// The key and what parts it from the value before: `"key": ` in JSON, the
// separator in CSV and TSV (none before the first).
void append_key(std::string& text, DataFormat format, std::string_view key, bool first_key) {
  if (format == DataFormat::json) {
    if (!first_key) text += ", ";
    text += '"';
    text += key;
    text += "\": ";
  } else if (!first_key) {
    text += separator(format);
  }
}

}  // namespace

DataColumns data_columns(const TableRequest& request) {
  return {.format = request.format,
          .exact = request.exact,
          .basis = request.rows.basis,
          .pressure_decimals = request.rows.decimals};
}

std::string document_start(const DataColumns& columns) {
  if (columns.format == DataFormat::json) return "[";
  std::string header;
  if (columns.basis == TableBasis::pressure) header = p_set_key;
  for (const RowColumn& column : row_columns) {
    if (!header.empty()) header += separator(columns.format);
    header += column.key;
  }
  header += '\n';
  return header;
}

void append_row_text(std::string& text, const DataColumns& columns, const TableRow& row, bool first_row) {
  const DataFormat format = columns.format;
  if (format == DataFormat::json) text += first_row ? "\n{" : ",\n{";
  bool first_key = true;
  if (columns.basis == TableBasis::pressure) {
    append_key(text, format, p_set_key, first_key);
    text += pressure_text(row.p_set, columns.pressure_decimals);
    first_key = false;
  }
  for (const RowColumn& column : row_columns) {
    append_key(text, format, column.key, first_key);
    append_value(text, format, row.*column.value, column.field.decimals, columns.exact);
    first_key = false;
  }
  text += format == DataFormat::json ? "}" : "\n";
}

std::string document_end(DataFormat format) { return format == DataFormat::json ? "\n]\n" : ""; }

}  // namespace app
