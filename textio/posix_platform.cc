// The POSIX platform: the only file of the program that makes system calls.
#include <cxxabi.h>
#include <dlfcn.h>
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
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "textio/platform.h"

#if VAPTAB_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace textio {
namespace {

constexpr int control_signal_numbers[] = {SIGINT, SIGQUIT, SIGHUP};

bool inherited_as_ignored(int signal_number) {
  struct sigaction inherited {};
  return ::sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

// Waits until the descriptor is ready for `events`, after a non-blocking
// descriptor said it was not; false when it can never be.
bool wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    const int n = ::poll(&ready, 1, -1);
    if (n > 0) return (ready.revents & POLLNVAL) == 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool not_ready(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

#if VAPTAB_HAVE_LIBBACKTRACE
std::string base_name(const char* path) {
  if (path == nullptr || *path == '\0') return {};
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? std::string(slash + 1) : std::string(path);
}

// The routine's qualified name without its parameter list.
std::string routine_name(const char* name) {
  if (name == nullptr) return {};
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string routine = status == 0 && plain ? std::string(plain.get()) : std::string(name);
  int depth = 0;
  for (std::size_t i = 0; i < routine.size(); ++i) {
    if (routine[i] == '<') ++depth;
    if (routine[i] == '>') --depth;
    if (routine[i] == '(' && depth == 0 && i > 0) {
      routine.resize(i);
      break;
    }
  }
  return routine;
}

struct FrameCollector {
  std::vector<CallFrame>* frames;
  int limit;
  // The return address into the statement that called the report; frames
  // inside the report machinery come before it and are passed over.
  std::uintptr_t caller;
  bool reached;
};

void ignore_backtrace_error(void*, const char*, int) {}

int collect_frame(void* data, std::uintptr_t pc, const char* filename, int lineno, const char* function) {
  auto* collector = static_cast<FrameCollector*>(data);
  if (pc == static_cast<std::uintptr_t>(-1)) return 0;  // the end-of-stack marker
  // Outer frames are given at the last byte of their call instruction, one
  // before the return address.
  if (!collector->reached && pc + 1 != collector->caller && pc != collector->caller) return 0;
  collector->reached = true;
  CallFrame frame;
  frame.pc = pc;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) != 0) {
    frame.image = base_name(info.dli_fname);
    // Addresses are shown relative to their image, so that they stay the
    // same from run to run whatever the load address.
    frame.pc = pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame.routine = routine_name(function);
  frame.line = lineno;
  frame.source = base_name(filename);
  collector->frames->push_back(std::move(frame));
  return static_cast<int>(collector->frames->size()) >= collector->limit ? 1 : 0;
}

backtrace_state* traceback_state() {
  static backtrace_state* state = backtrace_create_state(nullptr, 1, ignore_backtrace_error, nullptr);
  return state;
}
#endif

}  // namespace

class PosixPlatform final : public Platform {
 public:
  IoResult read(int fd, void* buffer, std::size_t size) override {
    if (closed_at_start(fd)) return {-1, EBADF};
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return {static_cast<long>(n), 0};
      const int error = errno;
      if (error == EINTR) continue;
      if (not_ready(error) && wait_until_ready(fd, POLLIN)) continue;
      return {-1, error};
    }
  }

  IoResult write(int fd, const void* buffer, std::size_t size) override {
    if (closed_at_start(fd)) return {-1, EBADF};
    for (;;) {
      const ssize_t n = ::write(fd, buffer, size);
      if (n >= 0) return {static_cast<long>(n), 0};
      const int error = errno;
      if (error == EINTR) continue;
      if (not_ready(error) && wait_until_ready(fd, POLLOUT)) continue;
      return {-1, error};
    }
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

  std::string locale_variable() override {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = ::getenv(name);
      if (value != nullptr && *value != '\0') return value;
    }
    return {};
  }

  OpenResult open_read_write_create(const std::string& path) override {
    return opened(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  }

  // Without waiting: a FIFO would otherwise wait for a writer that never
  // comes, and the descriptor is never read.
  OpenResult open_read_only(const std::string& path) override {
    return opened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  }

  bool names_special_file(const std::string& path) override {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  }

  // A FIFO is waited for until it has a reader (the open retries after a
  // signal that the control-event thread does not take).
  OpenResult open_device_write_only(const std::string& path) override {
    for (;;) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd >= 0 || errno != EINTR) return opened(fd);
    }
  }

  int lock_exclusively(int fd) override {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  bool is_regular_file(int fd) override {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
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

  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

  long long file_offset(int fd) override {
    if (closed_at_start(fd)) return -1;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset < 0 ? -1 : static_cast<long long>(offset);
  }

  int set_file_offset(int fd, long long offset) override {
    if (closed_at_start(fd)) return EBADF;
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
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
    return std::string(::strerror_r(error, buffer, sizeof buffer));
  }

  std::vector<CallFrame> call_frames(int limit, std::uintptr_t caller) override {
    std::vector<CallFrame> frames;
#if VAPTAB_HAVE_LIBBACKTRACE
    if (backtrace_state* state = traceback_state()) {
      FrameCollector collector{&frames, limit, caller, false};
      backtrace_full(state, 0, collect_frame, ignore_backtrace_error, &collector);
    }
#else
    (void)limit;
    (void)caller;
#endif
    return frames;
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
    event_fd_ = opened(::signalfd(-1, &awaited_, SFD_CLOEXEC)).fd;
    return event_fd_ >= 0;
  }

  void wait_for_control_event() override {
    if (!awaits_any_signal() || event_fd_ < 0) park_forever();
    // The signal is waited for without being taken, so that it stays
    // pending, for the program's thread to see, until take_control_event.
    pollfd ready{event_fd_, POLLIN, 0};
    while (::poll(&ready, 1, -1) <= 0 || (ready.revents & POLLIN) == 0) {
    }
  }

  ControlEvent take_control_event() override {
    for (;;) {
      signalfd_siginfo taken{};
      if (::read(event_fd_, &taken, sizeof taken) != static_cast<ssize_t>(sizeof taken)) continue;
      switch (static_cast<int>(taken.ssi_signo)) {
        case SIGINT: return ControlEvent::interrupt;
        case SIGQUIT: return ControlEvent::break_key;
        case SIGHUP: return ControlEvent::close_window;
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

  bool start_thread(void (*body)()) override {
    try {
      std::thread(body).detach();
      return true;
    } catch (const std::system_error&) {
      return false;  // no memory for its stack, or a process limit
    }
  }

  void sleep_milliseconds(int milliseconds) override {
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }

  [[noreturn]] void park_forever() override {
    for (;;) ::pause();
  }

  // The system keeps the low eight bits of the status: a failure code,
  // 0xC0000000 plus its message number, leaves the number below 256 itself
  // (24 for the end of input, 38 for a refused write).
  [[noreturn]] void exit_process(std::uint32_t status) override { ::_exit(static_cast<int>(status)); }

 private:
  // Every descriptor the program opens lies above the standard ones, even
  // when one of those could not be filled at start: a file must never
  // become the standard error that reports go to.
  static OpenResult opened(int fd) {
    if (fd < 0) return {-1, errno};
    if (fd > standard_error) return {fd, 0};
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, standard_error + 1);
    const int error = errno;
    ::close(fd);
    return moved >= 0 ? OpenResult{moved, 0} : OpenResult{-1, error};
  }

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
      int null_fd = ::open("/dev/null", O_RDWR | O_NOCTTY);
      if (null_fd < 0) null_fd = ::eventfd(0, 0);
      if (null_fd < 0) continue;  // left empty: what the program opens goes above it
      if (null_fd != fd) {
        ::dup2(null_fd, fd);
        ::close(null_fd);
      }
    }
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

Platform& posix_platform() {
  static PosixPlatform instance;
  return instance;
}

}  // namespace textio
