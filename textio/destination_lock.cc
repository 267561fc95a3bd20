/*
 * The waits of the lock: polling up to a deadline, and parking for good.
 */
#include "textio/destination_lock.h"

#include <cstdlib>

#include "textio/platform.h"

namespace textio {

bool DestinationLock::take_within(int milliseconds) {
  const Deadline deadline(clock(), std::chrono::milliseconds(milliseconds));
  for (;;) {
    if (try_take()) return true;
    // Asked after the attempt, so that a wait of 0 still tries once.
    if (deadline.passed()) return false;
    deadline.nap(std::chrono::milliseconds(1));
  }
}

void DestinationLock::park() {
  control_events().park_forever();
  std::abort();  // a platform's park does not return
}

}  // namespace textio
