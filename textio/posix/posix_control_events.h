// The control events and threads of the POSIX platform: SIGINT, SIGQUIT,
// SIGHUP and SIGTERM, blocked in every thread and waited for on a
// signalfd by the control-event thread.
#pragma once

#include <signal.h>

#include "textio/control_events.h"

namespace textio {

class PosixControlEvents final : public ControlEvents {
 public:
  void block_control_signals() override;
  bool prepare_control_events() override;
  void wait_for_control_event() override;
  ControlEvent take_control_event() override;
  bool control_event_pending() override;
  void release_control_signals() override;
  bool start_thread(void (*body)()) override;
  [[noreturn]] void park_forever() override;

  /// The control signals this process waits for, which a program it starts
  /// gets back with their default actions.
  const sigset_t& awaited() const { return awaited_; }

 private:
  bool awaits_any_signal() const;
  [[noreturn]] void leave_events_to_defaults();

  // The control signals this process waits for; set once before any
  // other thread exists.
  sigset_t awaited_{};
  // Readable while one of them is pending; used by the control-event
  // thread only.
  int event_fd_ = -1;
};

}  // namespace textio
