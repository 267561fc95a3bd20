#include "textio/run_ending.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "textio/failure_report.h"
#include "textio/output_units.h"

namespace textio {

namespace {

// The first thread to end the run does so; any other that tries to end it
// at the same time waits for the process to end.
std::atomic<bool> ending_claimed{false};

void claim_ending() {
  if (ending_claimed.exchange(true, std::memory_order_acq_rel)) platform().park_forever();
}

[[noreturn]] void end_process(std::uint32_t status) {
  platform().exit_process(status);
  std::abort();  // a platform's exit does not return
}

void write_to_standard_error(std::string_view report) {
  // The report is the last word of the run; a refusal here has no one left
  // to tell, so it is not treated as a failure.
  while (!report.empty()) {
    const IoResult written = platform().write(Platform::standard_error, report.data(), report.size());
    if (written.count <= 0) return;
    report.remove_prefix(static_cast<std::size_t>(written.count));
  }
}

// The frames from the failing statement outwards. `caller` is the return
// address of the report's entry point, taken there, so that the table starts
// at the statement that called it whether or not the program has symbols.
std::string traceback(const void* caller) {
  const std::vector<CallFrame> frames =
      platform().call_frames(traceback_frame_limit, reinterpret_cast<std::uintptr_t>(caller));
  return traceback_table(frames);
}

std::string_view event_word(ControlEvent event) {
  switch (event) {
    case ControlEvent::interrupt: return "control-C";
    case ControlEvent::break_key: return "control-BREAK";
    case ControlEvent::close_window: return "window-CLOSE";
  }
  return "";
}

std::uint32_t event_status(ControlEvent event) {
  switch (event) {
    case ControlEvent::interrupt: return exit_interrupted;
    case ControlEvent::break_key: return exit_break;
    case ControlEvent::close_window: return exit_window_closed;
  }
  return exit_interrupted;
}

void control_event_thread() {
  end_on_control_event(platform().wait_for_control_event());
}

}  // namespace

void stop_run() {
  claim_ending();
  close_all_units();
  end_process(exit_success);
}

void end_with_io_failure(FailureNumber number, int unit_number, std::string_view unit_name, int os_error) {
  claim_ending();
  std::string report;
  if (os_error != 0) report = system_text_line(diagnostic_prefix, platform().error_text(os_error));
  report += report_line(diagnostic_prefix, number, unit_number, unit_name);
  report += traceback(__builtin_return_address(0));
  write_to_standard_error(report);
  close_all_units();
  end_process(failure_code(number));
}

void end_with_close_failure(int unit_number, std::string_view unit_name) {
  const FailureNumber number = FailureNumber::close_error;
  write_to_standard_error(report_line(diagnostic_prefix, number, unit_number, unit_name) +
                          traceback(__builtin_return_address(0)));
  end_process(failure_code(number));
}

void report_math_failure(std::string_view function, MathFailureKind kind) {
  if (kind == MathFailureKind::underflow || kind == MathFailureKind::partial_loss) return;
  claim_ending();
  write_to_standard_error(math_failure_lines(function, kind) + traceback(__builtin_return_address(0)));
  close_all_units();
  end_process(exit_math_failure);
}

void end_on_control_event(ControlEvent event) {
  claim_ending();
  write_to_standard_error(control_event_line(diagnostic_prefix, event_word(event)));
  close_idle_units();
  end_process(event_status(event));
}

void reset_ending_for_test() { ending_claimed.store(false); }

void install_control_event_handler() { platform().start_thread(control_event_thread); }

}  // namespace textio
