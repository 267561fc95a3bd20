#include "textio/run_ending.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "textio/failure_report.h"
#include "textio/keyboard_input.h"
#include "textio/output_statements.h"
#include "textio/output_units.h"

namespace textio {

namespace {

// Which thread ends the run. The first to claim the ending does so; any
// other that tries to end it at the same time waits for the process to end.
// While the program's thread only waits for lp to hand a print job over, a
// control event may take the ending from it.
enum class EndingOwner { none, program_thread, control_event_thread, program_thread_awaiting_job };
std::atomic<EndingOwner> ending_owner{EndingOwner::none};

void claim_ending(EndingOwner claimant) {
  EndingOwner expected = EndingOwner::none;
  if (ending_owner.compare_exchange_strong(expected, claimant)) return;
  expected = EndingOwner::program_thread_awaiting_job;
  if (claimant == EndingOwner::control_event_thread && ending_owner.compare_exchange_strong(expected, claimant)) {
    return;
  }
  control_events().park_forever();
}

// The event that the control-event thread has taken, stored before it
// claims the ending: the program's thread ends the run with it when the
// event came too early to take the ending over (-1: none).
std::atomic<int> taken_event{-1};

// Set once before the first record when a reader that goes away ends the
// run quietly; read by the program's thread only.
bool quiet_when_reader_goes = false;

// Set by the control-event thread as soon as an event has arrived, before
// it takes the event and claims the ending.
std::atomic<bool> control_event_arrived{false};

// How long a console or keyboard that failed with a sign of a hang-up
// waits for the hang-up signal that normally follows.
constexpr int hang_up_wait_milliseconds = 200;
// How long a console write that met a broken pipe waits for a Ctrl+C: the
// pipeline's reader may have died of one that is still on its way here,
// since a signal to a process group reaches its members one at a time.
// Short, for the reader that merely stopped early (`head`) is no event.
constexpr int broken_pipe_wait_milliseconds = 20;
constexpr std::chrono::milliseconds event_poll_step{5};

int event_wait_milliseconds(int fd, int error) {
  if (error == EIO || console().terminal_hung_up(fd)) return hang_up_wait_milliseconds;
  if (error == EPIPE) return broken_pipe_wait_milliseconds;
  return 0;
}

bool control_event_under_way() {
  return control_event_arrived.load() || ending_owner.load() == EndingOwner::control_event_thread ||
         control_events().control_event_pending();
}

[[noreturn]] void end_process(std::uint32_t status) {
  give_back_unread_input();
  diagnostics().exit_process(status);
  std::abort();  // a platform's exit does not return
}

// The report is the last word of the run; a refusal here has no one left
// to tell, so it is not treated as a failure.
void write_to_standard_error(std::string_view report) { write_all(Files::standard_error, report); }

// The frames from the failing statement outwards. `caller` is the return
// address of the report's entry point, taken there, so that the table starts
// at the statement that called it whether or not the program has symbols.
std::string traceback(const void* caller) {
  const std::vector<CallFrame> frames =
      diagnostics().call_frames(traceback_frame_limit, reinterpret_cast<std::uintptr_t>(caller));
  return traceback_table(frames);
}

std::string_view event_word(ControlEvent event) {
  switch (event) {
    case ControlEvent::interrupt: return "control-C";
    case ControlEvent::break_key: return "control-BREAK";
    case ControlEvent::close_window: return "window-CLOSE";
    case ControlEvent::terminate: break;  // ends without a report
  }
  return "";
}

std::uint32_t event_status(ControlEvent event) {
  switch (event) {
    case ControlEvent::interrupt: return diagnostics().interrupted_status();
    case ControlEvent::break_key: return exit_break;
    case ControlEvent::close_window: return exit_window_closed;
    case ControlEvent::terminate: break;  // ends by the request itself
  }
  return diagnostics().interrupted_status();
}

// Ends the process as the event asks: with its status, or for the request
// to end by that request, so that the parent sees the process it ended.
[[noreturn]] void end_with_event(ControlEvent event) {
  if (event != ControlEvent::terminate) end_process(event_status(event));
  give_back_unread_input();
  diagnostics().exit_as_terminated();
  std::abort();  // a platform's exit does not return
}

// A failure of the console or the keyboard may be the first sign of a
// control event: when one has arrived or is being handled, the thread
// waits for the event's ending. After EIO, on a terminal that hung up or
// at a broken pipe it first waits briefly for the signal that may follow.
// Returns otherwise, and always when the program's thread is ending the
// run itself.
void give_way_to_control_event(int fd, int error) {
  // The program's thread that is ending the run itself goes on with its
  // own ending: the control-event thread waits for the process to end.
  if (ending_owner.load() == EndingOwner::program_thread) return;
  const Deadline deadline(clock(), std::chrono::milliseconds(event_wait_milliseconds(fd, error)));
  for (;;) {
    if (control_event_under_way()) control_events().park_forever();
    if (deadline.passed()) return;
    deadline.nap(event_poll_step);
  }
}

// A record that is being written when the run ends on a control event is
// let finish, so that no destination is left with part of a record; a write
// that stays blocked (a full pipe, a printer off line) is not waited for.
constexpr int record_wait_milliseconds = 500;

// The reader of the output has gone: nobody is left to read more, and a
// pipeline's reader that stops early (`head`) is no failure of the table.
void end_quietly_if_reader_gone(int error) {
  if (quiet_when_reader_goes && error == EPIPE) end_process(exit_reader_gone);
}

// The report of a unit's failure: the system's words first when there are
// any (`system_text`, such as lp's, stands for the errno's text), the report
// line, then the traceback from `caller`.
std::string unit_failure_report(const UnitFailure& failure, const void* caller) {
  std::string report;
  if (!failure.system_text.empty()) {
    report = system_text_line(diagnostic_prefix, failure.system_text);
  } else if (failure.shows_system_text && failure.error != 0) {
    report = system_text_line(diagnostic_prefix, diagnostics().error_text(failure.error));
  }
  report += report_line(diagnostic_prefix, failure.number, failure.unit_number, failure.unit_name);
  return report + traceback(caller);
}

// A failure while the run is already ending (a close that fails, 28; the
// standard output refused at its close, 38) ends it at once, with its code.
[[noreturn]] void end_with_close_failure(const void* caller, const UnitFailure& failure) {
  write_to_standard_error(unit_failure_report(failure, caller));
  end_process(failure_code(failure.number));
}

}  // namespace

namespace {

// The report of a control event, from whichever thread ends with it; the
// request to end has none, as a process that it killed had none.
void report_control_event(ControlEvent event) {
  if (event == ControlEvent::terminate) return;
  write_to_standard_error(control_event_line(diagnostic_prefix, event_word(event)));
}

// Waits for lp to hand over the print job that the close has ended, with
// the ending open meanwhile to a control event: Ctrl+C, Ctrl+\ or a
// hang-up then ends the run at once, and lp keeps what it was given. An
// event that came while the units were closed, too early to take the
// ending over, ends the run here instead of the wait.
void await_print_job(const void* caller) {
  if (!unit_table::print_job_awaits_handover()) return;
  const EndingOwner before = ending_owner.exchange(EndingOwner::program_thread_awaiting_job);
  const auto take_ending_back = [before] {
    EndingOwner expected = EndingOwner::program_thread_awaiting_job;
    if (!ending_owner.compare_exchange_strong(expected, before)) control_events().park_forever();
  };
  if (const int event = taken_event.load(); event >= 0) {
    take_ending_back();
    report_control_event(static_cast<ControlEvent>(event));
    end_with_event(static_cast<ControlEvent>(event));
  }
  const std::optional<UnitFailure> failure = unit_table::finish_print_job(JobWait::until_handed_over);
  take_ending_back();
  if (failure) end_with_close_failure(caller, *failure);
}

}  // namespace

void close_all_units(const void* caller) {
  for (int i = 0; i < unit_count; ++i) {
    Unit& unit = *units_in_closing_order()[i];
    if (auto failure = unit_table::close(unit)) {
      if (failure->console_device) give_way_to_control_event(failure->fd, failure->error);
      end_quietly_if_reader_gone(failure->error);
      end_with_close_failure(caller, *failure);
    }
  }
  await_print_job(caller);
}

void close_idle_units(const void* caller) {
  for (int d = 0; d < destination_count; ++d) {
    LineState& destination = *destinations()[d];
    bool in_use = false;
    for (int i = 0; i < unit_count; ++i) {
      const Unit& unit = *units_in_closing_order()[i];
      in_use = in_use || (unit.connected() && unit.line_state() == &destination);
    }
    if (!in_use) continue;
    // A record that is being written is let finish, and the destination
    // is then closed as an idle one, with the LF it owes; one that stays
    // blocked keeps the lock, and nothing more is written there.
    if (!destination.lock.try_take() && !destination.lock.take_within(record_wait_milliseconds)) continue;
    // Records held back are not waited for: the reader may hold a full
    // pipe. The destination is left as its last write left it, with the
    // LF that write owes if it takes one within the record's wait.
    unit_table::drop_held_records(destination);
    for (int i = 0; i < unit_count; ++i) {
      Unit& unit = *units_in_closing_order()[i];
      if (!unit.connected() || unit.line_state() != &destination) continue;
      if (auto failure = unit_table::close(unit, record_wait_milliseconds); failure && !failure->console_device) {
        end_with_close_failure(caller, *failure);
      }
    }
    // The print job that this thread has just ended the input of (a job
    // that the program's thread closed is that thread's to wait for); the
    // run is ending on the event, and does not wait for ever.
    if (auto failure = unit_table::finish_print_job(JobWait::at_most_the_limit)) {
      end_with_close_failure(caller, *failure);
    }
  }
}

namespace {

// Every failure of a statement ends the run here; its traceback starts at
// `statement`, the return address into the statement that failed.
void end_on_unit_failure(const UnitFailure& failure, const void* statement) {
  if (failure.console_device) give_way_to_control_event(failure.fd, failure.error);
  claim_ending(EndingOwner::program_thread);
  end_quietly_if_reader_gone(failure.error);
  write_to_standard_error(unit_failure_report(failure, statement));
  close_all_units(statement);
  end_process(failure_code(failure.number));
}

void control_event_thread() {
  // Marked as arrived while the signal is still pending, so that a failing
  // statement of the program's thread sees the one or the other.
  control_events().wait_for_control_event();
  control_event_arrived.store(true);
  const ControlEvent event = control_events().take_control_event();
  taken_event.store(static_cast<int>(event));
  end_on_control_event(event);
}

}  // namespace

void stop_run() {
  // Before the ending is claimed, so that a refused write of them ends the
  // run as a refused record does.
  write_gathered_records();
  claim_ending(EndingOwner::program_thread);
  const void* caller = __builtin_return_address(0);
  close_all_units(caller);
  // A table that the file system refuses only at close is no success.
  if (auto failure = unit_table::close_standard_output()) {
    end_quietly_if_reader_gone(failure->error);
    end_with_close_failure(caller, *failure);
  }
  end_process(exit_success);
}

void end_with_usage_error(std::string_view problem) {
  claim_ending(EndingOwner::program_thread);
  std::string lines(diagnostic_prefix);
  lines += ": ";
  lines += problem;
  lines += "\nTry '";
  lines += diagnostic_prefix;
  lines += " --help' for more information.\n";
  write_to_standard_error(lines);
  end_process(exit_usage_error);
}

void end_quietly_when_reader_goes() { quiet_when_reader_goes = true; }

void report_math_failure(std::string_view function, MathFailureKind kind, const void* call_site) {
  // The rows before the failure go out before its report, which may share
  // their file; a refused write of them ends the run as a refused row does.
  write_gathered_records();
  claim_ending(EndingOwner::program_thread);
  const void* caller = call_site != nullptr ? call_site : __builtin_return_address(0);
  write_to_standard_error(math_failure_lines(function, kind) + traceback(caller));
  close_all_units(caller);
  end_process(exit_math_failure);
}

void end_on_control_event(ControlEvent event) {
  claim_ending(EndingOwner::control_event_thread);
  // Stopped before the report, which may have to wait for a full standard
  // error: meanwhile the dialog takes no answer and the table grows no row.
  stop_starting_records();
  report_control_event(event);
  close_idle_units(__builtin_return_address(0));
  end_with_event(event);
}

void reset_ending_for_test() {
  ending_owner.store(EndingOwner::none);
  control_event_arrived.store(false);
  taken_event.store(-1);
  quiet_when_reader_goes = false;
}

void install_run_endings() { install_unit_failure_ending(end_on_unit_failure); }

void install_control_event_handler() {
  // Without a thread to take them, or without what the thread waits on,
  // the control signals keep their default actions: they end the process
  // at once, without a report.
  if (!control_events().prepare_control_events() || !control_events().start_thread(control_event_thread)) {
    control_events().release_control_signals();
  }
}

}  // namespace textio
