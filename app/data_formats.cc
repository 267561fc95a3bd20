#include "app/data_formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "textio/fixed_point_field.h"
#include "textio/shortest_digits.h"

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
constexpr std::size_t most_pressure_bytes = pressure_text_room;
static_assert(most_value_bytes >= 15, "the shortest digits of every single fit a value's room");

static_assert(
    [] {
      for (int number = 0; number < column_number_count; ++number) {
        if (row_column(number).key.size() + 6 > DataRowWriter::most_before_bytes) return false;
      }
      return p_set_key.size() + 6 <= DataRowWriter::most_before_bytes;
    }(),
    "every value's key in JSON's `, \"key\": ` form fits the bytes before it");

// A value's text written at `out`, which has room for most_value_bytes;
// returns its end.
char* add_value(char* out, DataFormat format, float x, int decimals, bool exact) {
  if (!std::isfinite(x) && format == DataFormat::json) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  if (exact && std::isfinite(x)) {
    // The shortest decimal that reads back as the same single; the
    // exponent form where it is shorter ("1e-40"), which every reader of
    // numbers takes.
    return textio::write_shortest(out, x);
  }
  return textio::edit_decimal_into(out, x, decimals);  // NaN, Infinity, -Infinity too
}

// The most bytes of one row: each value behind the bytes in front of it
// (and the whole copy of those bytes), the JSON object's ",\n{" and "}" or
// the line's end.
constexpr std::size_t most_row_bytes =
    (column_number_count + 1) * (DataRowWriter::most_before_bytes + std::max(most_value_bytes, most_pressure_bytes)) +
    4;
static_assert(most_row_bytes <= DataText::room, "a row fits its text's room");

}  // namespace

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
    Value& value = values_[count_];
    // Composed in place, allocating nothing: ", " and the key in quotes
    // with its colon in JSON, the separator elsewhere, nothing in front of
    // the first value but for JSON's key.
    char* out = value.before.data();
    const std::string_view key = number == p_set_column ? p_set_key : row_column(number).key;
    if (columns.format == DataFormat::json) {
      if (count_ != 0) out = std::copy_n(", ", 2, out);
      *out++ = '"';
      out = std::copy(key.begin(), key.end(), out);
      out = std::copy_n("\": ", 3, out);
    } else if (count_ != 0) {
      *out++ = separator(columns.format);
    }
    value.before_size = static_cast<std::size_t>(out - value.before.data());
    value.member = number == p_set_column ? nullptr : row_column(number).value;
    value.decimals = number == p_set_column ? columns.pressure_decimals : row_column(number).field.decimals;
    ++count_;
  }
}

void DataRowWriter::add_row(DataText& text, const TableRow& row, bool first_row) const {
  // The whole row is written through one pointer into room asked for once.
  const DataFormat format = columns_.format;
  char* out = text.free_room();
  if (format == DataFormat::json) {
    std::memcpy(out, ",\n{", 3);
    out += 3;
    if (first_row) {
      out[-3] = '\n';
      out[-2] = '{';
      --out;
    }
  }
  for (std::size_t k = 0; k < count_; ++k) {
    const Value& value = values_[k];
    std::memcpy(out, value.before.data(), value.before.size());  // all of them: the room holds them
    out += value.before_size;
    if (value.member == nullptr) {
      out = write_pressure_text(out, row.p_set, value.decimals);
    } else {
      out = add_value(out, format, row.*value.member, value.decimals, columns_.exact);
    }
  }
  *out++ = format == DataFormat::json ? '}' : '\n';
  text.added(out);
}

void add_row_text(DataText& text, const DataColumns& columns, const TableRow& row, bool first_row) {
  DataRowWriter(columns).add_row(text, row, first_row);
}

std::string_view document_end(DataFormat format) { return format == DataFormat::json ? "\n]\n" : ""; }

}  // namespace app
