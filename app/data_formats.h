// The table's values as data for other programs: CSV, TSV and JSON, in
// ASCII with LF line ends, without pagination, titles or field widths.
#pragma once

#include <string>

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
};

/// The columns of the document that `request` asks for.
DataColumns data_columns(const TableRequest& request);

/// What comes before the first row: the header line of CSV and TSV (the
/// columns' keys), the opening bracket of JSON.
std::string document_start(const DataColumns& columns);

/// Appends one row to `text`: a line of CSV or TSV, or an object of the
/// JSON array, which is preceded by the comma that parts it from the row
/// before (none for the first row). Each value has the decimals of its table
/// column, or with `exact` the shortest digits that read back as the same
/// single. NaN and the infinities are NaN, Infinity and -Infinity, or null
/// in JSON.
void append_row_text(std::string& text, const DataColumns& columns, const TableRow& row, bool first_row);

/// What comes after the last row: nothing for CSV and TSV, the closing
/// bracket of JSON.
std::string document_end(DataFormat format);

}  // namespace app
