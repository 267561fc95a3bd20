#include "textio/posix/program_drain.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "textio/posix/child_exit_statuses.h"
#include "textio/posix/monotonic_clock.h"
#include "textio/posix/retry_after_signal.h"

namespace textio {
namespace {

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

void ProgramDrain::add(int fd, std::string& into) {
  ends_[count_] = {fd, POLLIN, 0};
  into_[count_] = &into;
  ++count_;
}

bool ProgramDrain::open() const {
  for (int i = 0; i < count_; ++i) {
    if (ends_[i].fd >= 0) return true;
  }
  return false;
}

int ProgramDrain::read_ready(int milliseconds) {
  const int ready = retry_after_signal(::poll, ends_, static_cast<nfds_t>(count_), milliseconds);
  for (int i = 0; ready > 0 && i < count_; ++i) {
    if (ends_[i].fd < 0 || ends_[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = retry_after_signal(::read, ends_[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      if (into_[i]->size() < kept_bytes) into_[i]->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      ends_[i].fd = -1;  // ended: poll passes it over; its owner closes it
    }
  }
  return ready;
}

void ProgramDrain::read_available() {
  while (open() && read_ready(0) > 0) {
  }
}

void collect_program(const StartedProgram& started, int time_limit_milliseconds, ProgramRun& run) {
  const MonotonicTime deadline = monotonic_now() + std::chrono::milliseconds(time_limit_milliseconds);
  ProgramDrain drain;
  drain.add(started.pipe.get(), run.output);
  drain.add(started.errors.get(), run.errors);
  bool killed = false;
  while (drain.open()) {
    const long long left = milliseconds_until(deadline);
    if (left <= 0) {
      ::kill(started.pid, SIGKILL);
      killed = true;
      break;
    }
    if (drain.read_ready(static_cast<int>(left)) < 0) break;
  }
  int status = 0;
  const pid_t ended = retry_after_signal(::waitpid, started.pid, &status, 0);
  child_exit_status_taken();
  run.status = killed || ended != started.pid ? -1 : exit_status(status);
}

int await_program(pid_t pid, int errors_fd, int milliseconds, std::string& errors) {
  const MonotonicTime deadline = monotonic_now() + std::chrono::milliseconds(milliseconds);
  ProgramDrain drain;
  drain.add(errors_fd, errors);
  for (;;) {
    drain.read_available();
    int status = 0;
    const pid_t ended = retry_after_signal(::waitpid, pid, &status, WNOHANG);
    if (ended == pid) {
      child_exit_status_taken();
      drain.read_available();
      return exit_status(status);
    }
    if (ended < 0) {
      child_exit_status_taken();  // it can never be waited for
      return -1;
    }
    const long long left = milliseconds_until(deadline);
    if (left <= 0) return ProgramRunner::program_still_running;
    // Woken by its errors, or after a short while to look at it again.
    drain.read_ready(static_cast<int>(left < 10 ? left : 10));
  }
}

}  // namespace textio
