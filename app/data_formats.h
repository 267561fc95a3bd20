// The table's values as data for other programs: CSV, TSV and JSON, in
// ASCII with LF line ends, without pagination, titles or field widths.
#pragma once

#include <string>

#include "app/command_line.h"
#include "app/table_rows.h"

namespace app {

/// What comes before the first row: the header line of CSV and TSV (the
/// columns' keys), the opening bracket of JSON.
std::string document_start(DataFormat format);

/// One row: a line of CSV or TSV, or an object of the JSON array, which is
/// preceded by the comma that parts it from the row before (none for the
/// first row). Each value has the decimals of its table column, or with
/// `exact` the shortest digits that read back as the same single. NaN and
/// the infinities are NaN, Infinity and -Infinity, or null in JSON.
std::string row_text(DataFormat format, const TableRow& row, bool exact, bool first_row);

/// What comes after the last row: nothing for CSV and TSV, the closing
/// bracket of JSON.
std::string document_end(DataFormat format);

}  // namespace app
