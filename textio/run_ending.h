// The ways a run ends: the stop after the last row, a fatal input/output
// failure, a failing math function and a console control event. Each writes
// its report (if any) to the standard error stream, closes every unit and
// ends the process with its own exit status.
//
// Concurrency: the program's thread runs every ending but a control
// event's, which runs on the control-event thread. The first thread to
// claim the ending ends the run; any other that tries parks until the
// process ends. Each function says which thread may call it.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/failure_catalogue.h"
#include "textio/platform.h"

namespace textio {

/// Exit statuses that are not failure codes.
enum ExitStatus : std::uint32_t {
  exit_success = 0,
  exit_math_failure = 3,
  exit_break = 1,
  exit_window_closed = 2,
  // Ctrl+C ends with the system's own status for an interrupted command,
  // not 0 (Diagnostics::interrupted_status).
  /// A command line the program does not take, as GNU env, nohup and timeout
  /// report their own usage errors; every lower status has a meaning here.
  exit_usage_error = 125,
  /// 128 + SIGPIPE: the reader of the output went away, as a shell reports
  /// a command that a broken pipe ended.
  exit_reader_gone = 141,
};

/// The run-time diagnostic prefix of every report line.
inline constexpr std::string_view diagnostic_prefix = "vaptab";

/// Normal end: closes all units and the standard output and ends with
/// status 0; a standard output whose close fails ends as its refused write
/// (38).
/// Thread: the program's thread only.
[[noreturn]] void stop_run();

/// A bad command line: writes "<prefix>: <problem>" and a line that points
/// to --help on standard error, each ended by LF, and ends with 125.
/// Thread: the program's thread only.
[[noreturn]] void end_with_usage_error(std::string_view problem);

/// From now on a write refused because the reader of a pipe went away
/// (EPIPE), also the line feed owed at close, ends the run quietly with 141:
/// no report, nothing more written. For output that another program reads.
/// Thread: the program's thread, before the first record.
void end_quietly_when_reader_goes();

/// A math function failed inside a property routine: writes the report and
/// ends the run with status 3. The traceback starts at `call_site`, the
/// return address into the failing routine (nullptr: at the caller of this
/// function).
/// Thread: the program's thread only.
[[noreturn]] void report_math_failure(std::string_view function, MathFailureKind kind, const void* call_site);

/// A console control event arrived. Runs on the control-event thread: it
/// writes the report, closes every unit that is not busy and ends the process.
/// The request to end (ControlEvent::terminate) writes no report and ends
/// the process by that request, once the units are closed.
/// Thread: the control-event thread only.
[[noreturn]] void end_on_control_event(ControlEvent event);

/// Closes every connected unit in ascending order of unit number, writing
/// the LF each destination still owes. A unit that cannot be closed ends
/// the process at once with 28, its traceback starting at `caller` (the
/// return address into the statement that ended the run; nullptr for
/// none); a console that fails so first gives way to a control event that
/// has arrived.
/// Thread: the program's thread, once it has claimed the ending.
void close_all_units(const void* caller);

/// The same from the control-event thread, one destination at a time. A
/// destination that a statement is writing to is closed once its record
/// has finished; one whose record is still being written half a second
/// later is not closed, and the lock is kept, so that nothing more is
/// written there. The LF owed at a destination that takes no write within
/// that half second (a reader that holds a full pipe) is given up, so that
/// the run still ends. A console that fails here has gone with
/// the event (a hang-up, a reader that took the same Ctrl+C): the event's
/// ending stands. `caller` as for close_all_units.
/// Thread: the control-event thread only.
void close_idle_units(const void* caller);

/// Lets a test run end again after a replaced platform's exit returned
/// control to it (tests only).
void reset_ending_for_test();

/// Makes every failure of a statement end the run here. Call once from
/// main, before the first statement.
/// Thread: the program's thread, before any other thread exists.
void install_run_endings();

/// Starts the control-event thread for the whole run. Call once from main,
/// after prepare_process (platform.h). When no thread can be started, or
/// the events cannot be waited for, the control signals are unblocked and
/// keep their default actions.
/// Thread: the program's thread, once.
void install_control_event_handler();

}  // namespace textio
