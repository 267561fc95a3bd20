#include "textio/destination_lock.h"

#include "textio/platform.h"

namespace textio {

bool DestinationLock::try_take() {
  bool expected = false;
  return held_.compare_exchange_strong(expected, true, std::memory_order_acquire);
}

bool DestinationLock::take_within(int milliseconds) {
  for (int waited = 0;; ++waited) {
    if (try_take()) return true;
    if (waited == milliseconds) return false;
    platform().sleep_milliseconds(1);
  }
}

void DestinationLock::take() {
  if (!try_take()) platform().park_forever();
}

void DestinationLock::release() { held_.store(false, std::memory_order_release); }

}  // namespace textio
