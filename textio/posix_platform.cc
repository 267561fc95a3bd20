// The POSIX platform: the only file of the program that makes system calls.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "textio/platform.h"
#include "textio/posix_traceback.h"

extern char** environ;

namespace textio {
namespace {

constexpr int control_signal_numbers[] = {SIGINT, SIGQUIT, SIGHUP};

long long monotonic_milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The program's environment for a program it starts, in the "C" locale in
// every category, so that its words can be read: CUPS takes LC_MESSAGES,
// and gettext LANGUAGE, before LC_ALL, so none of them is passed on. An
// empty $LPDEST or $PRINTER counts as unset here as it does for the
// program, so the CUPS client programs do not take it for a destination's
// name.
bool names_the_locale(std::string_view variable) {
  return variable.starts_with("LC_") || variable.starts_with("LANG=") || variable.starts_with("LANGUAGE=");
}

std::vector<std::string> child_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (names_the_locale(variable)) continue;
    if (variable == "LPDEST=" || variable == "PRINTER=") continue;
    entries.emplace_back(variable);
  }
  entries.emplace_back("LC_ALL=C");
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& s : strings) list.push_back(s.data());
  list.push_back(nullptr);
  return list;
}

// Reads what is there without waiting; false once the pipe has ended.
bool read_available(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // A program's few lines are kept; a flood of them is not.
      if (into.size() < 65536) into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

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
  for (;;) {
    const int n = ::poll(&ready, 1, -1);
    if (n > 0) return (ready.revents & POLLNVAL) == 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool not_ready(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// One read or write, retried after a signal and, on a descriptor that a
// parent left non-blocking, after waiting until it is ready for `events`.
template <typename Call>
IoResult retried(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return {static_cast<long>(n), 0};
    const int error = errno;
    if (error == EINTR) continue;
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

  int try_lock_exclusively(int fd) override {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) return errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
    }
    return 0;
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

  // Not retried after EINTR: on Linux the descriptor is gone already, and a
  // second close could close one that another thread has just opened.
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

  std::string environment_variable(const std::string& name) override {
    const char* value = ::getenv(name.c_str());
    return value != nullptr ? std::string(value) : std::string();
  }

  ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) override {
    ProgramRun run;
    int output[2];
    int errors[2];
    if ((run.error = make_pipes(output, errors)) != 0) return run;
    const int nothing = empty_input();
    if (nothing < 0) {
      run.error = -nothing;
      close_pipes(output, errors);
      return run;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, nothing, standard_input);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], standard_output);
    ::posix_spawn_file_actions_adddup2(&actions, errors[1], standard_error);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, standard_error + 1);
    pid_t pid = -1;
    run.error = spawn(argv, &actions, pid);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(nothing);
    ::close(output[1]);
    ::close(errors[1]);
    if (run.error == 0) collect(output[0], errors[0], pid, time_limit_milliseconds, run);
    ::close(output[0]);
    ::close(errors[0]);
    return run;
  }

  PipedProgram start_piped_program(const std::vector<std::string>& argv) override {
    PipedProgram started;
    int input[2];
    int errors[2];
    if ((started.error = make_pipes(input, errors)) != 0) return started;
    // Without /dev/null (a container without devices) the program's words
    // on its standard output join those on its standard error.
    const OpenResult null_output = opened(::open("/dev/null", O_WRONLY | O_CLOEXEC | O_NOCTTY));
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], standard_input);
    ::posix_spawn_file_actions_adddup2(&actions, null_output.fd >= 0 ? null_output.fd : errors[1], standard_output);
    ::posix_spawn_file_actions_adddup2(&actions, errors[1], standard_error);
    // Also what the program was started with and does not close on exec.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, standard_error + 1);
    pid_t pid = -1;
    started.error = spawn(argv, &actions, pid);
    ::posix_spawn_file_actions_destroy(&actions);
    if (null_output.fd >= 0) ::close(null_output.fd);
    ::close(input[0]);
    ::close(errors[1]);
    if (started.error != 0) {
      ::close(input[1]);
      ::close(errors[0]);
      return started;
    }
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    started.pid = pid;
    started.input_fd = input[1];
    started.errors_fd = errors[0];
    return started;
  }

  int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) override {
    const long long deadline = monotonic_milliseconds() + milliseconds;
    bool errors_open = true;
    for (;;) {
      if (errors_open) errors_open = read_available(errors_fd, errors);
      int status = 0;
      const pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) {
        if (errors_open) read_available(errors_fd, errors);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (ended < 0 && errno != EINTR) return -1;
      const long long left = deadline - monotonic_milliseconds();
      if (left <= 0) return program_still_running;
      // Woken by its errors, or after a short while to look at it again.
      pollfd ready{errors_open ? errors_fd : -1, POLLIN, 0};
      ::poll(&ready, 1, static_cast<int>(left < 10 ? left : 10));
    }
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
    return std::string(::strerror_r(error, buffer, sizeof buffer));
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

  // A pipe whose ends lie above the standard descriptors and are closed
  // in every program started; 0 or an errno value.
  static int make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    const OpenResult read_end = opened(ends[0]);
    const OpenResult write_end = opened(ends[1]);
    if (read_end.fd >= 0 && write_end.fd >= 0) {
      ends[0] = read_end.fd;
      ends[1] = write_end.fd;
      return 0;
    }
    if (read_end.fd >= 0) ::close(read_end.fd);
    if (write_end.fd >= 0) ::close(write_end.fd);
    return read_end.fd < 0 ? read_end.error : write_end.error;
  }

  // A standard input that ends at once: /dev/null, or where there is none
  // (a container without devices) a pipe without writer. The descriptor,
  // or minus an errno value.
  static int empty_input() {
    const OpenResult null_input = opened(::open("/dev/null", O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (null_input.fd >= 0) return null_input.fd;
    int ends[2];
    if (const int error = make_pipe(ends); error != 0) return -error;
    ::close(ends[1]);
    return ends[0];
  }

  static void close_pipes(int first[2], int second[2]) {
    for (int fd : {first[0], first[1], second[0], second[1]}) ::close(fd);
  }

  // Two such pipes, or neither; 0 or an errno value.
  static int make_pipes(int first[2], int second[2]) {
    if (const int error = make_pipe(first); error != 0) return error;
    const int error = make_pipe(second);
    if (error != 0) {
      ::close(first[0]);
      ::close(first[1]);
    }
    return error;
  }

  // Starts argv[0] through PATH with the standard descriptors of `actions`.
  // The program gets the signals that this one took over back with their
  // default actions and none blocked, and a process group of its own, so
  // that Ctrl+C at the console ends this program and not its job.
  // Its file actions open no file, so ENOENT means that argv[0] is not
  // installed.
  int spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions, pid_t& pid) {
    // Exit statuses are waited for, even when SIGCHLD came ignored.
    ::signal(SIGCHLD, SIG_DFL);
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = child_environment();
    std::vector<char*> argument_list = pointers(arguments);
    std::vector<char*> environment_list = pointers(environment);
    posix_spawnattr_t settings;
    ::posix_spawnattr_init(&settings);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults = awaited_;
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    ::posix_spawnattr_setsigmask(&settings, &none);
    ::posix_spawnattr_setsigdefault(&settings, &defaults);
    ::posix_spawnattr_setpgroup(&settings, 0);
    ::posix_spawnattr_setflags(&settings, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int error =
        ::posix_spawnp(&pid, argument_list[0], actions, &settings, argument_list.data(), environment_list.data());
    ::posix_spawnattr_destroy(&settings);
    return error;
  }

  // Reads a program's output and errors to their ends, then its status; a
  // program still running at the time limit is killed.
  static void collect(int output_fd, int errors_fd, pid_t pid, int time_limit_milliseconds, ProgramRun& run) {
    const long long deadline = monotonic_milliseconds() + time_limit_milliseconds;
    pollfd ends[2] = {{output_fd, POLLIN, 0}, {errors_fd, POLLIN, 0}};
    std::string* into[2] = {&run.output, &run.errors};
    bool killed = false;
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
      const long long left = deadline - monotonic_milliseconds();
      if (left <= 0) {
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
      if (::poll(ends, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
      for (int i = 0; i < 2; ++i) {
        if (ends[i].fd < 0 || ends[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
        if (n > 0 && into[i]->size() < 65536) into[i]->append(buffer, static_cast<std::size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR)) ends[i].fd = -1;  // ended; closed by the caller
      }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

Platform& system_platform() {
  static PosixPlatform instance;
  return instance;
}

}  // namespace textio
