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
static_assert(most_row_bytes + DataRowWriter::most_before_bytes <= DataText::room,
              "a row fits its text's room, and a whole copy of the bytes before a value at its end");
static_assert([] {
  for (int number = 0; number < column_number_count; ++number) {
    if (row_column(number).key.size() + 6 > DataRowWriter::most_before_bytes) return false;
  }
  return p_set_key.size() + 6 <= DataRowWriter::most_before_bytes;
}(), "every value's key in JSON's `, \"key\": ` form fits the bytes before it");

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

DataRowWriter::DataRowWriter(const DataColumns& columns) : columns_(columns) {
  for (const int number : columns_of(columns.columns, columns.basis).list()) {
    std::string before;
    const std::string_view key = number == p_set_column ? p_set_key : row_column(number).key;
    if (columns.format == DataFormat::json) {
      if (count_ != 0) before += ", ";
      before += '"';
      before += key;
      before += "\": ";
    } else if (count_ != 0) {
      before += separator(columns.format);
    }
    Value& value = values_[count_++];
    before.copy(value.before.data(), std::min(before.size(), most_before_bytes));
    value.before_size = before.size();
    value.member = number == p_set_column ? nullptr : row_column(number).value;
    value.decimals = number == p_set_column ? columns.pressure_decimals : row_column(number).field.decimals;
  }
}

void DataRowWriter::add_row(DataText& text, const TableRow& row, bool first_row) const {
  const DataFormat format = columns_.format;
  if (format == DataFormat::json) text.add(first_row ? "\n{" : ",\n{");
  for (std::size_t k = 0; k < count_; ++k) {
    const Value& value = values_[k];
    text.add_first(value.before, value.before_size);
    if (value.member == nullptr) {
      // Within a short string's own room: nothing is allocated.
      const std::string pressure = pressure_text(row.p_set, value.decimals);
      text.add(std::string_view(pressure).substr(0, most_pressure_bytes));
    } else {
      add_value(text, format, row.*value.member, value.decimals, columns_.exact);
    }
  }
  text.add(format == DataFormat::json ? '}' : '\n');
}

void add_row_text(DataText& text, const DataColumns& columns, const TableRow& row, bool first_row) {
  DataRowWriter(columns).add_row(text, row, first_row);
}

std::string_view document_end(DataFormat format) { return format == DataFormat::json ? "\n]\n" : ""; }

}  // namespace app
