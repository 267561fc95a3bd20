#include "app/data_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "textio/fixed_point_field.h"

namespace app {
namespace {

char separator(DataFormat format) { return format == DataFormat::tsv ? '\t' : ','; }

// The most decimals of a column: the room of a value's text.
constexpr int most_decimals = [] {
  int most = 0;
  for (int number = 0; number < column_number_count; ++number) {
    most = std::max(most, row_column(number).field.decimals);
  }
  return most;
}();

// The longest value's text: the shortest digits of a single take at most
// 15 bytes ("-1.1754942e-38"), a value of the table's decimals its room.
constexpr std::size_t most_value_bytes = textio::decimal_text_room(most_decimals);
constexpr std::size_t most_pressure_bytes = 16;  // "22.120000" and far more

// The longest row: every key in JSON's `, "key": ` form with its longest
// value, the pressure asked for in front, ",\n{" and "}" around them.
constexpr std::size_t most_row_bytes = [] {
  std::size_t size = 3 + 1 + p_set_key.size() + 6 + most_pressure_bytes;
  for (int number = 0; number < column_number_count; ++number) {
    size += row_column(number).key.size() + 6 + most_value_bytes;
  }
  return size;
}();
static_assert(most_row_bytes <= DataText::room, "a row fits its text's room");

void add_value(DataText& text, DataFormat format, float x, int decimals, bool exact) {
  if (!std::isfinite(x) && format == DataFormat::json) {
    text.add("null");
  } else if (exact && std::isfinite(x)) {
    // The shortest decimal that reads back as the same single; the
    // exponent form where it is shorter ("1e-40"), which every reader of
    // numbers takes.
    char* const at = text.free_room();
    const auto [end, error] = std::to_chars(at, at + most_value_bytes, x);
    text.added(error == std::errc{} ? end : at);
  } else {
    text.added(textio::edit_decimal_into(text.free_room(), x, decimals));  // NaN, Infinity, -Infinity too
  }
}

// The key and what parts it from the value before: `"key": ` in JSON, the
// separator in CSV and TSV (none before the first).
void add_key(DataText& text, DataFormat format, std::string_view key, bool first_key) {
  if (format == DataFormat::json) {
    if (!first_key) text.add(", ");
    text.add('"');
    text.add(key);
    text.add("\": ");
  } else if (!first_key) {
    text.add(separator(format));
  }
}

}  // namespace

void DataText::add(std::string_view bytes) {
  std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

DataColumns data_columns(const TableRequest& request) {
  return {.format = request.format,
          .exact = request.exact,
          .basis = request.rows.basis,
          .pressure_decimals = request.rows.decimals,
          .columns = request.columns};
}

void add_document_start(DataText& text, const DataColumns& columns) {
  if (columns.format == DataFormat::json) return text.add('[');
  bool first_key = true;
  const ColumnList& list = columns_of(columns.columns, columns.basis);
  for (const int number : list.list()) {
    if (!first_key) text.add(separator(columns.format));
    text.add(number == p_set_column ? p_set_key : row_column(number).key);
    first_key = false;
  }
  text.add('\n');
}

void add_row_text(DataText& text, const DataColumns& columns, const TableRow& row, bool first_row) {
  const DataFormat format = columns.format;
  if (format == DataFormat::json) text.add(first_row ? "\n{" : ",\n{");
  bool first_key = true;
  const ColumnList& list = columns_of(columns.columns, columns.basis);
  for (const int number : list.list()) {
    if (number == p_set_column) {
      add_key(text, format, p_set_key, first_key);
      // Within a short string's own room: nothing is allocated.
      const std::string pressure = pressure_text(row.p_set, columns.pressure_decimals);
      text.add(std::string_view(pressure).substr(0, most_pressure_bytes));
    } else {
      const RowColumn& column = row_column(number);
      add_key(text, format, column.key, first_key);
      add_value(text, format, row.*column.value, column.field.decimals, columns.exact);
    }
    first_key = false;
  }
  text.add(format == DataFormat::json ? '}' : '\n');
}

std::string_view document_end(DataFormat format) { return format == DataFormat::json ? "\n]\n" : ""; }

}  // namespace app
