// The control events and threads of the Windows platform: the console's
// events come from SetConsoleCtrlHandler, whose handler, on a thread of
// the system's, marks the event and signals the control-event thread.
#pragma once

#include <atomic>

#include "textio/control_events.h"

namespace textio {

class Win32ControlEvents final : public ControlEvents {
 public:
  void block_control_signals() override {}
  bool prepare_control_events() override;
  void wait_for_control_event() override;
  ControlEvent take_control_event() override;
  bool control_event_pending() override;
  void release_control_signals() override;
  bool start_thread(void (*body)()) override;
  [[noreturn]] void park_forever() override;

  /// True once the control-event thread has taken an event.
  bool taken() const { return taken_.load(); }

 private:
  std::atomic<bool> taken_{false};
};

}  // namespace textio
