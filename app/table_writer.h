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

}  // namespace app
