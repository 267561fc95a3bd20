// The table's values as data for other programs: CSV, TSV and JSON, in
// ASCII with LF line ends, without pagination, titles or field widths.
// Each piece of a document is composed in a DataText of fixed room, so that
// a table of any length allocates nothing for its rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "app/command_line.h"
#include "app/table_rows.h"

namespace app {

/// What the rows of a data document hold and how they are written.
struct DataColumns {
  DataFormat format = DataFormat::csv;
  /// The shortest digits that read back as the same single instead of the
  /// decimals of the table's columns.
  bool exact = false;
  /// By pressure, each row begins with the pressure asked for, written
  /// with `pressure_decimals` decimals.
  TableBasis basis = TableBasis::temperature;
  int pressure_decimals = 0;
  /// The columns asked for in their order, the pressure asked for among
  /// them; without a choice, the six, behind the pressure asked for by
  /// pressure.
  ColumnList columns;
};

/// The columns of the document that `request` asks for.
DataColumns data_columns(const TableRequest& request);

/// One piece of a document, composed in room of its own: a header, a row,
/// an end. The room holds the longest row of any format, so a table of any
/// length allocates nothing for its rows.
class DataText {
 public:
  static constexpr std::size_t room = 1024;

  /// The text composed so far.
  std::string_view text() const { return {bytes_, size_}; }
  /// Forgets the text, to compose the next piece.
  void clear() { size_ = 0; }

  /// Adds bytes behind the text; a piece never outgrows the room.
  void add(std::string_view bytes) {
    std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void add(char byte) { bytes_[size_++] = byte; }
  /// Where the next bytes go, to be written there in place (no more than
  /// the room left) and then taken with `added`.
  char* free_room() { return bytes_ + size_; }
  /// Takes the bytes written in place up to `end`.
  void added(char* end) { size_ = static_cast<std::size_t>(end - bytes_); }

 private:
  char bytes_[room];
  std::size_t size_ = 0;
};

/// What comes before the first row: the header line of CSV and TSV (the
/// columns' keys), the opening bracket of JSON.
void add_document_start(DataText& text, const DataColumns& columns);

/// One row: a line of CSV or TSV, or an object of the JSON array, which is
/// preceded by the comma that parts it from the row before (none for the
/// first row). Each value has the decimals of its table column, or with
/// `exact` the shortest digits that read back as the same single. NaN and
/// the infinities are NaN, Infinity and -Infinity, or null in JSON.
void add_row_text(DataText& text, const DataColumns& columns, const TableRow& row, bool first_row);

/// The rows of one document, as add_row_text writes them, with what comes
/// before each value (its separator, or its key in JSON) made once for all
/// rows: a row is then its values' texts, each behind bytes ready for it.
class DataRowWriter {
 public:
  explicit DataRowWriter(const DataColumns& columns);
  void add_row(DataText& text, const TableRow& row, bool first_row) const;

  /// The most bytes in front of a value: `, "rho2_kg_m3": `.
  static constexpr std::size_t most_before_bytes = 16;

 private:
  struct Value {
    std::array<char, most_before_bytes> before;  ///< copied whole, `before_size` of them kept
    std::size_t before_size;
    float TableRow::*member;  ///< the value; null for the pressure asked for
    int decimals;
  };
  DataColumns columns_;
  std::array<Value, column_number_count + 1> values_{};
  std::size_t count_ = 0;
};

/// What comes after the last row: nothing for CSV and TSV, the closing
/// bracket of JSON.
std::string_view document_end(DataFormat format);

}  // namespace app
