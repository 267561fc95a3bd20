// The table that a command line asks for, written on standard output
// without the dialog.
#pragma once

#include "app/command_line.h"

namespace app {

/// Writes the table of `request` on standard output and stops the run with
/// status 0: in the `table` format the very bytes of the table file (no file
/// is touched), in the others the values as data. A math failure ends the
/// run after the rows before it (the JSON array closed first), a reader that
/// goes away ends it quietly with 141.
[[noreturn]] void write_requested_table(const TableRequest& request);

}  // namespace app
