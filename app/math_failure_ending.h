// The end of a run when exp, log or sqrt fails inside a property routine.
#pragma once

namespace app {

/// Hands every failing math call of the property routines to the run's
/// ending: the math-failure report, every unit closed, status 3. Call once
/// at start, before the first row.
void install_math_failure_ending();

/// What must be written before the report of a math failure, so that the
/// output stays whole (the close of a JSON array); nullptr for nothing.
using BeforeMathFailureReport = void (*)();
/// Installs `finish`, to run first when a math call fails (once, before the
/// first row).
void finish_output_before_math_failure(BeforeMathFailureReport finish);

}  // namespace app
