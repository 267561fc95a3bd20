// The control events and threads of the platform: the console's control
// events and the request to end, the thread that waits for them, and the
// parking of a thread that lost the race to end the run. The system's own
// is made by its platform folder (posix/, win32/); a test puts its own in
// place (platform.h).
#pragma once

namespace textio {

/// The console control events the program ends on, and the request to end
/// that a service manager, `kill` or `timeout` sends (SIGTERM): the run
/// stops at a whole line, with no report, and ends by that request.
enum class ControlEvent { interrupt, break_key, close_window, terminate };

class ControlEvents {
 public:
  virtual ~ControlEvents() = default;

  /// Blocks, in every thread created afterwards, each console control
  /// signal that the process did not inherit as ignored: at start, before
  /// any other thread exists (prepare_process, platform.h).
  virtual void block_control_signals() = 0;
  /// Creates what waiting for a control event needs, before the
  /// control-event thread starts; false when the system cannot give it
  /// (no descriptor left), and the events then cannot be waited for.
  virtual bool prepare_control_events() = 0;
  /// Blocks the calling thread until a console control event has arrived;
  /// an event whose signal was ignored at start never does. The event is
  /// left pending (control_event_pending() stays true) until it is taken.
  /// Runs on the control-event thread only.
  virtual void wait_for_control_event() = 0;
  /// Takes the event that has arrived (waits for one if none has).
  virtual ControlEvent take_control_event() = 0;
  /// True when a console control event has arrived that the control-event
  /// thread has not taken yet.
  virtual bool control_event_pending() = 0;
  /// Unblocks the control signals that block_control_signals blocked,
  /// leaving them their default actions: for a process without a
  /// control-event thread.
  virtual void release_control_signals() = 0;
  /// Starts `body` on a thread of its own, detached; false when the system
  /// cannot start another thread. Allocates nothing but its stack and
  /// throws nothing.
  virtual bool start_thread(void (*body)()) = 0;
  /// Blocks the calling thread for good (used by a thread that lost the
  /// race to end the run).
  [[noreturn]] virtual void park_forever() = 0;
};

}  // namespace textio
