/*
 * Waits for a held destination lock, by one-millisecond polling or for good.
 */
#include "textio/destination_lock.h"

#include "textio/platform.h"

namespace textio {

bool DestinationLock::take_within(int milliseconds) {
  for (int waited = 0;; ++waited) {
    if (try_take()) return true;
    // Checked after the attempt, so a limit of 0 still tries once.
    if (waited == milliseconds) return false;
    platform().sleep_milliseconds(1);
  }
}

void DestinationLock::park() { platform().park_forever(); }

}  // namespace textio
