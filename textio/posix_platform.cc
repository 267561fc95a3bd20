// The POSIX platform: the only file of the program that makes system calls.
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "textio/platform.h"

#if VAPTAB_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace textio {
namespace {

sigset_t control_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  return set;
}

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

// Sources of the reporting machinery, whose frames open every traceback
// and are left out of it: the endings and this file, and for a math failure
// the path from the failing check to the ending.
bool is_report_machinery(const std::string& source) {
  return source == "run_ending.cc" || source == "posix_platform.cc" || source == "checked_math.cc" ||
         source == "math_failure_ending.cc";
}

struct FrameCollector {
  std::vector<CallFrame>* frames;
  int limit;
};

void ignore_backtrace_error(void*, const char*, int) {}

int collect_frame(void* data, std::uintptr_t pc, const char* filename, int lineno, const char* function) {
  auto* collector = static_cast<FrameCollector*>(data);
  if (pc == static_cast<std::uintptr_t>(-1)) return 0;  // the end-of-stack marker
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
  // The platform's own frames are not part of the failing statement.
  if (collector->frames->empty() && is_report_machinery(frame.source)) return 0;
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
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return {static_cast<long>(n), 0};
      if (errno != EINTR) return {-1, errno};
    }
  }

  IoResult write(int fd, const void* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::write(fd, buffer, size);
      if (n >= 0) return {static_cast<long>(n), 0};
      if (errno != EINTR) return {-1, errno};
    }
  }

  bool is_terminal(int fd) override { return ::isatty(fd) == 1; }

  OpenResult open_read_write_create(const std::string& path) override {
    return opened(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  }

  OpenResult open_read_only(const std::string& path) override {
    return opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  }

  OpenResult open_device_write_only(const std::string& path) override {
    return opened(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  }

  int truncate_at_position(int fd) override {
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return errno;
    return ::ftruncate(fd, position) == 0 ? 0 : errno;
  }

  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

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

  std::vector<CallFrame> call_frames(int limit) override {
    std::vector<CallFrame> frames;
#if VAPTAB_HAVE_LIBBACKTRACE
    if (backtrace_state* state = traceback_state()) {
      FrameCollector collector{&frames, limit};
      backtrace_full(state, 0, collect_frame, ignore_backtrace_error, &collector);
    }
#else
    (void)limit;
#endif
    return frames;
  }

  void prepare_process() override {
    ::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = control_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  }

  ControlEvent wait_for_control_event() override {
    const sigset_t set = control_signals();
    for (;;) {
      int signal_number = 0;
      if (::sigwait(&set, &signal_number) != 0) continue;
      switch (signal_number) {
        case SIGINT: return ControlEvent::interrupt;
        case SIGQUIT: return ControlEvent::break_key;
        case SIGHUP: return ControlEvent::close_window;
        default: break;
      }
    }
  }

  void start_thread(void (*body)()) override { std::thread(body).detach(); }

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
  static OpenResult opened(int fd) { return fd >= 0 ? OpenResult{fd, 0} : OpenResult{-1, errno}; }
};

Platform& posix_platform() {
  static PosixPlatform instance;
  return instance;
}

}  // namespace textio
