// The table of saturation properties on the result unit: titles, column
// header, one row for each temperature or pressure of the table, grouped by
// five rows and paged every 25.
#pragma once

#include <cstdint>

#include "app/table_rows.h"

namespace app {

/// Writes the whole table of `rows` to the connected result unit and stops
/// the run with status 0. A failing math function ends the run inside a row,
/// with the rows before it written. A table by pressure has the pressure
/// asked for in a column of its own in front.
[[noreturn]] void write_table(const RowSequence& rows);

/// The same table with the columns of `columns` in their order, each as
/// wide as its field or its label: the titles, a header line of labels and
/// units right-aligned over their fields, two blanks between fields, a
/// blank line after every fifth row and a new page after every 25th.
[[noreturn]] void write_table_of_columns(const RowSequence& rows, const ColumnList& columns);

}  // namespace app
