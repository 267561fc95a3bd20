// The dialog of a run: banner, both temperatures, the pitch and output menus,
// the connection of the result unit and the ready pause.
#pragma once

#include "app/run_values.h"

namespace app {

/// Connects the console unit, asks every question until it has an accepted
/// answer, connects the result unit to the chosen destination and waits for
/// one line. Fills `run`. Does not return when the keyboard input ends (24),
/// the output choice is not an integer (64) or a unit cannot be connected.
void run_dialog(RunValues& run);

}  // namespace app
