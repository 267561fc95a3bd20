// A clock for tests that stands still but for the sleeps, and counts them.
#pragma once

#include <chrono>
#include <functional>

#include "textio/clock.h"

namespace testing_support {

class FakeClock : public textio::Clock {
 public:
  int sleeps = 0;              ///< sleep_for calls
  int slept_milliseconds = 0;  ///< the time they asked for, in all
  /// Called after every sleep, with the number of sleeps so far: lets a
  /// test act while the run waits.
  std::function<void(int sleeps)> after_sleep;
  /// The fake monotonic clock: it stands still but for the sleeps, each of
  /// which moves it on by the time asked for, or by a whole `sleep_tick`
  /// when that is longer (a system whose timer ticks coarsely, as
  /// Windows' 15.6 ms: a nap of 1 ms lasts a tick).
  std::chrono::milliseconds clock{0};
  std::chrono::milliseconds sleep_tick{0};

  textio::MonotonicTime now() override { return textio::MonotonicTime(clock); }
  void sleep_for(std::chrono::milliseconds pause) override {
    ++sleeps;
    slept_milliseconds += static_cast<int>(pause.count());
    clock += pause > sleep_tick ? pause : sleep_tick;
    if (after_sleep) after_sleep(sleeps);
  }
};

}  // namespace testing_support
