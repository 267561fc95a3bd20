// The table of saturation properties on the result unit: titles, column
// header, one row per 10 °C from T1 up to T2, grouped by five rows and paged
// every 25.
#pragma once

#include <cstdint>

#include "app/run_values.h"

namespace app {

/// Writes the whole table for `run` to the connected result unit and stops
/// the run with status 0. A failing math function ends the run inside a row,
/// with the rows before it written.
[[noreturn]] void write_table(const RunValues& run);

}  // namespace app
