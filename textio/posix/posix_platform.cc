// The POSIX platform of Linux (README.md): with the files beside it, the
// only code of the program that makes system calls, but iconv's in the
// shared code's character conversions.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textio/platform.h"
#include "textio/posix/descriptors.h"
#include "textio/posix/monotonic_clock.h"
#include "textio/posix/owned_fd.h"
#include "textio/posix/posix_traceback.h"
#include "textio/posix/program_drain.h"
#include "textio/posix/retry_after_signal.h"
#include "textio/posix/started_program.h"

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

// Waits until the descriptor is ready for `events`, after a non-blocking
// descriptor said it was not; false when it can never be.
bool wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  return retry_after_signal(::poll, &ready, 1, -1) > 0 && (ready.revents & POLLNVAL) == 0;
}

bool not_ready(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// strerror_r's text, whichever of its two forms the C library declares:
// the GNU one returns the text (in `buffer` or a static string of its
// own), the POSIX one fills `buffer` and returns 0 or an error number.
[[maybe_unused]] const char* error_text_of(const char* text, char*, std::size_t, int) { return text; }
[[maybe_unused]] const char* error_text_of(int failed, char* buffer, std::size_t size, int error) {
  if (failed != 0) std::snprintf(buffer, size, "Unknown error %d", error);
  return buffer;
}

// One read or write, retried after a signal and, on a descriptor that a
// parent left non-blocking, after waiting until it is ready for `events`.
template <typename Call>
IoResult retried(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = retry_after_signal(call);
    if (n >= 0) return {static_cast<long>(n), 0};
    const int error = errno;
    if (not_ready(error) && wait_until_ready(fd, events)) continue;
    return {-1, error};
  }
}

}  // namespace

class PosixPlatform final : public Platform {
 public:
  IoResult read(int fd, void* buffer, std::size_t size) override {
    if (closed_at_start(fd)) return {-1, EBADF};
    return retried(fd, POLLIN, [&] { return ::read(fd, buffer, size); });
  }

  IoResult write(int fd, const void* buffer, std::size_t size) override {
    if (closed_at_start(fd)) return {-1, EBADF};
    return retried(fd, POLLOUT, [&] { return ::write(fd, buffer, size); });
  }

  // A pipe or FIFO is writable while it has a free buffer; an error or a
  // reader gone counts as ready, for the write then fails at once.
  bool takes_writes_within(int fd, int milliseconds) override {
    if (closed_at_start(fd)) return true;
    pollfd ready{fd, POLLOUT, 0};
    return retry_after_signal(::poll, &ready, 1, milliseconds) != 0;
  }

  bool is_terminal(int fd) override { return !closed_at_start(fd) && ::isatty(fd) == 1; }

  bool terminal_hung_up(int fd) override {
    if (closed_at_start(fd)) return false;
    termios settings{};
    return ::tcgetattr(fd, &settings) != 0 && errno == EIO;
  }

  std::string locale_codeset() override {
    // Only asked, then put back: every other use of the C library goes on
    // in the "C" locale the program starts in.
    if (::setlocale(LC_CTYPE, "") == nullptr) return {};
    std::string codeset = ::nl_langinfo(CODESET);
    ::setlocale(LC_CTYPE, "C");
    return codeset;
  }

  // Retried after a signal: a file system over the network may be slow to
  // open a file, and a signal then interrupts the open.
  OpenResult open_read_write_create(const std::string& path) override {
    return above_standard_descriptors(
        retry_after_signal(::open, path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  }

  // Without waiting: a FIFO would otherwise wait for a writer that never
  // comes, and the descriptor is never read.
  OpenResult open_read_only(const std::string& path) override {
    return above_standard_descriptors(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  }

  bool names_special_file(const std::string& path) override {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  }

  // A FIFO is waited for until it has a reader (the open retries after a
  // signal that the control-event thread does not take).
  OpenResult open_device_write_only(const std::string& path) override {
    return above_standard_descriptors(retry_after_signal(::open, path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  }

  int lock_exclusively(int fd) override { return retry_after_signal(::flock, fd, LOCK_EX) == 0 ? 0 : errno; }

  int try_lock_exclusively(int fd) override {
    return retry_after_signal(::flock, fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  }

  FileStatus file_status(int fd) override {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return {};
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return {.whole_write_limit = PIPE_BUF};
    if (!S_ISREG(status.st_mode)) return {};
    return {.regular_file = true, .empty = status.st_size == 0};
  }

  int truncate_at_position(int fd) override {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return errno;
    return ::ftruncate(fd, position) == 0 ? 0 : errno;
  }

  int cut_back(int fd, std::size_t bytes) override {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return errno;
    const off_t end = position - static_cast<off_t>(bytes);
    if (end < 0) return EINVAL;
    if (::ftruncate(fd, end) != 0) return errno;
    return ::lseek(fd, end, SEEK_SET) < 0 ? errno : 0;
  }

  // Not retried after EINTR (so not through retry_after_signal): on Linux
  // the descriptor is gone already, and a second close could close one
  // that another thread has just opened.
  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

  // What was put in place of a standard output closed at start has nothing
  // to report.
  int close_standard_output() override {
    if (closed_at_start(standard_output)) return 0;
    return close(standard_output);
  }

  long long file_offset(int fd) override {
    if (closed_at_start(fd)) return -1;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset < 0 ? -1 : static_cast<long long>(offset);
  }

  int set_file_offset(int fd, long long offset) override {
    if (closed_at_start(fd)) return EBADF;
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
  }

  std::string environment_variable(const std::string& name) override {
    const char* value = ::getenv(name.c_str());
    return value != nullptr ? std::string(value) : std::string();
  }

  ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) override {
    ProgramRun run;
    const StartedProgram started = start_program(argv, ProgramPipe::output, awaited_);
    run.error = started.error;
    if (run.error == 0) collect_program(started, time_limit_milliseconds, run);
    return run;
  }

  PipedProgram start_piped_program(const std::vector<std::string>& argv) override {
    StartedProgram started = start_program(argv, ProgramPipe::input, awaited_);
    if (started.error != 0) return {.error = started.error};
    // Its errors are read as they come, never waited for: the other flags
    // of the descriptor are kept. Should they not be had, the descriptor
    // stays blocking, and the drain still reads only when poll says that
    // it may.
    if (const int flags = ::fcntl(started.errors.get(), F_GETFL); flags != -1) {
      ::fcntl(started.errors.get(), F_SETFL, flags | O_NONBLOCK);
    }
    return {.pid = started.pid, .input_fd = started.pipe.release(), .errors_fd = started.errors.release()};
  }

  int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) override {
    return await_program(pid, errors_fd, milliseconds, errors);
  }

  // Ctrl+C's status is 128 + SIGINT, as a shell shows it.
  SystemConventions conventions() override {
    return {.printer_device = "/dev/lp0", .print_job_without_device = true, .interrupted_status = 128 + SIGINT};
  }

  std::string current_directory() override {
    std::string path(PATH_MAX, '\0');
    for (;;) {
      if (::getcwd(path.data(), path.size()) != nullptr) {
        path.resize(std::strlen(path.c_str()));
        return path;
      }
      if (errno != ERANGE) return {};
      path.resize(path.size() * 2);
    }
  }

  std::string error_text(int error) override {
    char buffer[256];
    return std::string(error_text_of(::strerror_r(error, buffer, sizeof buffer), buffer, sizeof buffer, error));
  }

  std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) override {
    return posix_call_frames(limit, caller);
  }

  void prepare_process() override {
    fill_closed_standard_descriptors();
    // A write to a pipe without reader or beyond the file-size limit fails
    // with EPIPE or EFBIG and is reported, instead of killing the process.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    // A control signal that the process was started with ignored (nohup,
    // a background job) stays ignored: it is neither blocked nor waited for.
    sigemptyset(&awaited_);
    for (int signal_number : control_signal_numbers) {
      if (!inherited_as_ignored(signal_number)) sigaddset(&awaited_, signal_number);
    }
    ::pthread_sigmask(SIG_BLOCK, &awaited_, nullptr);
  }

  // The descriptor is made at start, so that the table file cannot take
  // the last one first and the thread never starts without it.
  bool prepare_control_events() override {
    if (!awaits_any_signal()) return true;  // nothing to wait for: the thread parks
    event_fd_ = above_standard_descriptors(::signalfd(-1, &awaited_, SFD_CLOEXEC)).fd;
    return event_fd_ >= 0;
  }

  void wait_for_control_event() override {
    if (!awaits_any_signal() || event_fd_ < 0) park_forever();
    // The signal is waited for without being taken, so that it stays
    // pending, for the program's thread to see, until take_control_event.
    // A descriptor that poll refuses, or reports broken, gives no event.
    pollfd ready{event_fd_, POLLIN, 0};
    if (retry_after_signal(::poll, &ready, 1, -1) != 1 || (ready.revents & POLLIN) == 0) leave_events_to_defaults();
  }

  ControlEvent take_control_event() override {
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

  bool control_event_pending() override {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (int signal_number : control_signal_numbers) {
      if (sigismember(&awaited_, signal_number) == 1 && sigismember(&pending, signal_number) == 1) return true;
    }
    return false;
  }

  void release_control_signals() override { ::pthread_sigmask(SIG_UNBLOCK, &awaited_, nullptr); }

  // Allocates nothing but the thread's stack, and throws nothing: under a
  // small address-space limit the run goes on without the thread.
  bool start_thread(void (*body)()) override {
    pthread_attr_t settings;
    if (::pthread_attr_init(&settings) != 0) return false;
    ::pthread_attr_setdetachstate(&settings, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&settings, control_thread_stack_bytes);
    pthread_t thread;
    const int error = ::pthread_create(&thread, &settings, run_thread_body, reinterpret_cast<void*>(body));
    ::pthread_attr_destroy(&settings);
    return error == 0;  // EAGAIN: no memory for its stack, or a process limit
  }

  MonotonicTime now() override { return monotonic_now(); }

  void sleep_for(std::chrono::milliseconds pause) override {
    const auto milliseconds = pause.count();
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    retry_after_signal(::nanosleep, &left, &left);
  }

  [[noreturn]] void park_forever() override {
    for (;;) ::pause();
  }

  // The system keeps the low eight bits of the status: a failure code,
  // 0xC0000000 plus its message number, leaves the number below 256 itself
  // (24 for the end of input, 38 for a refused write).
  [[noreturn]] void exit_process(std::uint32_t status) override { ::_exit(static_cast<int>(status)); }

  // The signal's default action, unblocked in this thread alone: the
  // process ends by SIGTERM as if it had never taken the signal over.
  [[noreturn]] void exit_as_terminated() override {
    ::signal(SIGTERM, SIG_DFL);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
    ::raise(SIGTERM);
    ::_exit(128 + SIGTERM);  // the shell's status for it, should the signal not end the process
  }

 private:
  bool awaits_any_signal() const {
    for (int signal_number : control_signal_numbers) {
      if (sigismember(&awaited_, signal_number) == 1) return true;
    }
    return false;
  }

  // A standard descriptor that the process was started without would be
  // taken by the next file opened (the table file would then receive the
  // failure reports). Each is given /dev/null, or where there is none (a
  // container without devices) an event counter, which needs no file; it
  // is still treated as closed.
  void fill_closed_standard_descriptors() {
    for (int fd = standard_input; fd <= standard_error; ++fd) {
      if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
      closed_at_start_[fd] = true;
      OwnedFd null_fd(::open("/dev/null", O_RDWR | O_NOCTTY));
      if (!null_fd.valid()) null_fd = OwnedFd(::eventfd(0, 0));
      if (!null_fd.valid()) continue;  // left empty: what the program opens goes above it
      if (null_fd.get() == fd) {
        null_fd.release();  // it is the standard descriptor now
      } else {
        ::dup2(null_fd.get(), fd);
      }
    }
  }

  // The control-event thread when its descriptor fails it: the signals
  // that it waited for are unblocked in this thread, which then parks, so
  // that an event ends the process by its default action (at once, if one
  // is pending), as in a process without the thread. Never a loop that
  // asks the broken descriptor again.
  [[noreturn]] void leave_events_to_defaults() {
    release_control_signals();
    park_forever();
  }

  bool closed_at_start(int fd) const { return fd >= 0 && fd <= standard_error && closed_at_start_[fd]; }

  bool closed_at_start_[3] = {false, false, false};
  // The control signals this process waits for; set once before any
  // other thread exists.
  sigset_t awaited_{};
  // Readable while one of them is pending; used by the control-event
  // thread only.
  int event_fd_ = -1;
};

Platform& system_platform() {
  static PosixPlatform instance;
  return instance;
}

}  // namespace textio
