#include "textio/posix/child_exit_statuses.h"

#include <signal.h>

#include <mutex>

namespace textio {
namespace {

// The programs started and not yet waited for, and the disposition found
// before the first of them when it had to be changed.
std::mutex keeping;
int unwaited_children = 0;
bool disposition_changed = false;
struct sigaction found_disposition {};

bool discards_exit_statuses(const struct sigaction& action) {
  return action.sa_handler == SIG_IGN || (action.sa_flags & SA_NOCLDWAIT) != 0;
}

}  // namespace

void keep_child_exit_statuses() {
  const std::lock_guard guard(keeping);
  if (unwaited_children++ > 0) return;
  if (::sigaction(SIGCHLD, nullptr, &found_disposition) != 0 || !discards_exit_statuses(found_disposition)) return;
  struct sigaction keeps {};
  keeps.sa_handler = SIG_DFL;
  sigemptyset(&keeps.sa_mask);
  disposition_changed = ::sigaction(SIGCHLD, &keeps, nullptr) == 0;
}

void child_exit_status_taken() {
  const std::lock_guard guard(keeping);
  if (unwaited_children == 0 || --unwaited_children > 0) return;
  if (disposition_changed) ::sigaction(SIGCHLD, &found_disposition, nullptr);
  disposition_changed = false;
}

}  // namespace textio
