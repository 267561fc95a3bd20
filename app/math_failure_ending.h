// The end of a run when exp, log or sqrt fails inside a property routine.
#pragma once

namespace app {

/// Hands every failing math call of the property routines to the run's
/// ending: the math-failure report, every unit closed, status 3. Call once
/// at start, before the first row.
void install_math_failure_ending();

}  // namespace app
