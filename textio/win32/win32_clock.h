// The clock of the Windows platform: the performance counter, and Sleep.
#pragma once

#include "textio/clock.h"

namespace textio {

class Win32Clock final : public Clock {
 public:
  MonotonicTime now() override;
  void sleep_for(std::chrono::milliseconds pause) override;
};

}  // namespace textio
