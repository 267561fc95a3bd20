// The clock of the platform: the monotonic time by which every wait of
// the shared code keeps its deadline, and its sleeps. A header only, as
// every concept's interface is: the platform folders' libraries, which
// textio links, need nothing of textio at link time. The system's own is
// made by its platform folder (posix/, win32/); a test puts its own in
// place (platform.h).
#pragma once

#include <chrono>

namespace textio {

/// A moment of the platform's monotonic clock, which only goes forward:
/// no change of the system's date moves it. Only the time between two
/// moments means anything.
using MonotonicTime = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;

  /// The time now on the monotonic clock, by which every wait of the
  /// shared code keeps its deadline (Deadline below).
  virtual MonotonicTime now() = 0;
  /// Lets the calling thread sleep for about `pause`: at least that long,
  /// and on a system whose timer ticks coarsely (Windows' 15.6 ms) up to a
  /// tick longer, so that a wait counts the time on now(), never its naps.
  virtual void sleep_for(std::chrono::milliseconds pause) = 0;
};

/// The end of a wait of a given length on a monotonic clock: a wait that
/// naps until it is over keeps its length however long each nap really
/// lasts.
class Deadline {
 public:
  /// Ends `wait` from now on `clock`.
  Deadline(Clock& clock, std::chrono::milliseconds wait) : clock_(clock), end_(clock.now() + wait) {}
  /// True once the wait is over.
  bool passed() const { return clock_.now() >= end_; }
  /// Sleeps for `step`, or for what is left of the wait when that is less
  /// (rounded up to a whole millisecond, so that every nap moves on).
  void nap(std::chrono::milliseconds step) const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - clock_.now());
    if (left > std::chrono::milliseconds(0)) clock_.sleep_for(left < step ? left : step);
  }

 private:
  Clock& clock_;
  MonotonicTime end_;
};

}  // namespace textio
