// The control events and threads of the POSIX platform (README.md).
#include "textio/posix/posix_control_events.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "textio/posix/descriptors.h"
#include "textio/posix/retry_after_signal.h"

namespace textio {
namespace {

// The console's control signals and the request to end (SIGTERM), which
// would otherwise kill the process in the middle of a write.
constexpr int control_signal_numbers[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// The stack of the control-event thread: its report and the closing of
// the units need little, and a small one leaves the band of address-space
// limits in which the thread cannot start narrow.
constexpr std::size_t control_thread_stack_bytes = 256 * 1024;

void* run_thread_body(void* body) {
  reinterpret_cast<void (*)()>(body)();
  return nullptr;
}

bool inherited_as_ignored(int signal_number) {
  struct sigaction inherited {};
  return ::sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

}  // namespace

// A control signal that the process was started with ignored (nohup,
// a background job) stays ignored: it is neither blocked nor waited for.
void PosixControlEvents::block_control_signals() {
  sigemptyset(&awaited_);
  for (int signal_number : control_signal_numbers) {
    if (!inherited_as_ignored(signal_number)) sigaddset(&awaited_, signal_number);
  }
  ::pthread_sigmask(SIG_BLOCK, &awaited_, nullptr);
}

// The descriptor is made at start, so that the table file cannot take
// the last one first and the thread never starts without it.
bool PosixControlEvents::prepare_control_events() {
  if (!awaits_any_signal()) return true;  // nothing to wait for: the thread parks
  event_fd_ = above_standard_descriptors(::signalfd(-1, &awaited_, SFD_CLOEXEC)).fd;
  return event_fd_ >= 0;
}

void PosixControlEvents::wait_for_control_event() {
  if (!awaits_any_signal() || event_fd_ < 0) park_forever();
  // The signal is waited for without being taken, so that it stays
  // pending, for the program's thread to see, until take_control_event.
  // A descriptor that poll refuses, or reports broken, gives no event.
  pollfd ready{event_fd_, POLLIN, 0};
  if (retry_after_signal(::poll, &ready, 1, -1) != 1 || (ready.revents & POLLIN) == 0) leave_events_to_defaults();
}

ControlEvent PosixControlEvents::take_control_event() {
  for (;;) {
    signalfd_siginfo taken{};
    const ssize_t n = retry_after_signal(::read, event_fd_, &taken, sizeof taken);
    if (n < 0 && not_ready(errno) && wait_until_ready(event_fd_, POLLIN)) continue;
    if (n != static_cast<ssize_t>(sizeof taken)) leave_events_to_defaults();
    switch (static_cast<int>(taken.ssi_signo)) {
      case SIGINT: return ControlEvent::interrupt;
      case SIGQUIT: return ControlEvent::break_key;
      case SIGHUP: return ControlEvent::close_window;
      case SIGTERM: return ControlEvent::terminate;
      default: break;
    }
  }
}

bool PosixControlEvents::control_event_pending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (int signal_number : control_signal_numbers) {
    if (sigismember(&awaited_, signal_number) == 1 && sigismember(&pending, signal_number) == 1) return true;
  }
  return false;
}

void PosixControlEvents::release_control_signals() { ::pthread_sigmask(SIG_UNBLOCK, &awaited_, nullptr); }

// Allocates nothing but the thread's stack, and throws nothing: under a
// small address-space limit the run goes on without the thread.
bool PosixControlEvents::start_thread(void (*body)()) {
  pthread_attr_t settings;
  if (::pthread_attr_init(&settings) != 0) return false;
  ::pthread_attr_setdetachstate(&settings, PTHREAD_CREATE_DETACHED);
  ::pthread_attr_setstacksize(&settings, control_thread_stack_bytes);
  pthread_t thread;
  const int error = ::pthread_create(&thread, &settings, run_thread_body, reinterpret_cast<void*>(body));
  ::pthread_attr_destroy(&settings);
  return error == 0;  // EAGAIN: no memory for its stack, or a process limit
}

void PosixControlEvents::park_forever() {
  for (;;) ::pause();
}

bool PosixControlEvents::awaits_any_signal() const {
  for (int signal_number : control_signal_numbers) {
    if (sigismember(&awaited_, signal_number) == 1) return true;
  }
  return false;
}

// The control-event thread when its descriptor fails it: the signals
// that it waited for are unblocked in this thread, which then parks, so
// that an event ends the process by its default action (at once, if one
// is pending), as in a process without the thread. Never a loop that
// asks the broken descriptor again.
void PosixControlEvents::leave_events_to_defaults() {
  release_control_signals();
  park_forever();
}

}  // namespace textio
