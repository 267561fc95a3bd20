// The clock of the POSIX platform: CLOCK_MONOTONIC, and nanosleep.
#pragma once

#include "textio/clock.h"

namespace textio {

class PosixClock final : public Clock {
 public:
  MonotonicTime now() override;
  void sleep_for(std::chrono::milliseconds pause) override;
};

}  // namespace textio
