// The system's monotonic clock, by which the POSIX platform keeps its
// deadlines and which it gives the shared code as Clock::now().
#pragma once

#include <time.h>

#include <chrono>

#include "textio/clock.h"

namespace textio {

/// The time now on CLOCK_MONOTONIC, which no change of the date moves.
inline MonotonicTime monotonic_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(std::chrono::seconds(now.tv_sec) +
                                                                           std::chrono::nanoseconds(now.tv_nsec)));
}

/// The whole milliseconds from now until `deadline`; 0 or less once it has
/// passed.
inline long long milliseconds_until(MonotonicTime deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - monotonic_now()).count();
}

}  // namespace textio
