/*
 * Reads the monotonic clock and sleeps on through signals.
 */
#include "textio/posix/posix_clock.h"

#include <time.h>

#include "textio/posix/monotonic_clock.h"
#include "textio/posix/retry_after_signal.h"

namespace textio {

MonotonicTime PosixClock::now() { return monotonic_now(); }

void PosixClock::sleep_for(std::chrono::milliseconds pause) {
  const auto milliseconds = pause.count();
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the rest into `left`: stopped after 200 of 1500 ms, the retry
  // sleeps 1300.
  retry_after_signal(::nanosleep, &left, &left);
}

}  // namespace textio
