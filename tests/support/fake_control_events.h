// Control events and threads for tests: the event that arrives, when it
// is pending, and a thread that is recorded instead of started. Parking
// throws ThreadParked instead, so a test can look at what the thread left.
#pragma once

#include <optional>

#include "tests/support/fake_clock.h"
#include "textio/control_events.h"

namespace testing_support {

/// Thrown by park_forever: the thread would have waited for the end.
struct ThreadParked {};

class FakeControlEvents : public textio::ControlEvents {
 public:
  /// Events whose pending may follow the sleeps of `clock`.
  explicit FakeControlEvents(const FakeClock& clock) : clock_(clock) {}

  textio::ControlEvent next_event = textio::ControlEvent::interrupt;
  void (*started_thread)() = nullptr;
  bool control_events_unavailable = false;  ///< no descriptor for the control events
  /// A control event has arrived and waits for the control-event thread;
  /// it arrives during the given sleep_for call (1 = the first)
  /// when `event_pending_after_sleeps` is set.
  bool event_pending = false;
  std::optional<int> event_pending_after_sleeps;
  bool control_signals_released = false;
  bool thread_start_fails = false;

  void block_control_signals() override {}
  bool prepare_control_events() override { return !control_events_unavailable; }
  void wait_for_control_event() override {}
  textio::ControlEvent take_control_event() override { return next_event; }
  bool control_event_pending() override {
    return event_pending || (event_pending_after_sleeps && clock_.sleeps >= *event_pending_after_sleeps);
  }
  void release_control_signals() override { control_signals_released = true; }
  bool start_thread(void (*body)()) override {
    if (thread_start_fails) return false;
    started_thread = body;
    return true;
  }
  [[noreturn]] void park_forever() override { throw ThreadParked{}; }

 private:
  const FakeClock& clock_;
};

}  // namespace testing_support
