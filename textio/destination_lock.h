// The mark that a destination carries while a record is written to it.
// The program's thread takes it for every statement; the control-event
// thread takes it to close the destination at the end of the run, and then
// keeps it, so that nothing more is written there.
#pragma once

#include <atomic>

namespace textio {

class DestinationLock {
 public:
  /// Takes the lock if it is free; false when another holds it.
  /// Thread: the control-event thread, closing the destination.
  bool try_take() {
    bool expected = false;
    return held_.compare_exchange_strong(expected, true, std::memory_order_acquire);
  }
  /// Takes the lock, waiting for at most `milliseconds` on the platform's
  /// monotonic clock, in naps of a millisecond; false when it stayed held
  /// all that time.
  /// Thread: the control-event thread, closing the destination.
  bool take_within(int milliseconds);
  /// Takes the lock for a statement of the program's thread. Only the
  /// ending holds it otherwise, and never gives it back: the thread then
  /// waits for the process to end.
  /// Thread: the program's thread, for one statement.
  void take() {
    if (!try_take()) park();
  }
  /// Gives the lock back.
  /// Thread: the program's thread, after its statement.
  void release() { held_.store(false, std::memory_order_release); }

 private:
  // Waits for the end of the process, which the lock's holder brings.
  [[noreturn]] static void park();

  std::atomic<bool> held_{false};
};

}  // namespace textio
