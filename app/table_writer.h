// The table of saturation properties on the result unit: titles, column
// header, one row per 10 °C from T1 up to T2, grouped by five rows and paged
// every 25.
#pragma once

#include <cstdint>

#include "app/run_values.h"

namespace app {

/// Number of rows from T1 to T2 in steps of 10 °C: (T2 - T1) / 10 + 1, the
/// division truncating toward zero; 0 or less means no row.
std::int32_t row_count(std::int32_t T1, std::int32_t T2);

/// Writes the whole table for `run` to the connected result unit and stops
/// the run with status 0. A failing math function ends the run inside a row,
/// with the rows before it written.
[[noreturn]] void write_table(const RunValues& run);

}  // namespace app
