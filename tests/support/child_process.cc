#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// Ends a child whose conditions could not be set up.
[[noreturn]] void setup_failed(ChildSetupFailure failure) { ::_exit(static_cast<int>(failure)); }

[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& arguments, bool as_nobody) {
  std::vector<std::string> words;
  if (as_nobody && ::geteuid() == 0) {
    words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  setup_failed(ChildSetupFailure::exec);
}

// chdir, also to a directory whose path is longer than the system takes
// in one piece: then one component at a time.
bool change_directory(const std::string& path) {
  if (::chdir(path.c_str()) == 0) return true;
  if (errno != ENAMETOOLONG || path.empty() || path.front() != '/') return false;
  if (::chdir("/") != 0) return false;
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && ::chdir(path.substr(start, end - start).c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

namespace {

// The three pipes between the test and the child: [0] read end, [1] write end.
struct ChildPipes {
  int input[2];
  int output[2];
  int errors[2];
};

ChildPipes make_pipes(const ChildOptions& options) {
  ChildPipes pipes{};
  if (::pipe2(pipes.input, O_CLOEXEC) != 0 || ::pipe2(pipes.output, O_CLOEXEC) != 0 ||
      ::pipe2(pipes.errors, O_CLOEXEC) != 0) {
    fail("pipe");
  }
  if (options.output_reader_gone) {
    ::close(pipes.output[0]);
    pipes.output[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // an output that ends at once
  }
  if (options.output_pipe_size > 0 && ::fcntl(pipes.output[1], F_SETPIPE_SZ, options.output_pipe_size) < 0) {
    fail("F_SETPIPE_SZ");
  }
  if (options.error_pipe_size > 0 && ::fcntl(pipes.errors[1], F_SETPIPE_SZ, options.error_pipe_size) < 0) {
    fail("F_SETPIPE_SZ");
  }
  if (options.error_pipe_prefill > 0) {
    const std::string filler(options.error_pipe_prefill, '#');
    if (::write(pipes.errors[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
      fail("prefill");
    }
  }
  return pipes;
}

// In the child, before exec: the working directory, the standard streams,
// the signal dispositions, the limits and the environment the options ask
// for. A step that fails ends the child with its own ChildSetupFailure.
void redirect(const ChildOptions& options, const ChildPipes& pipes) {
  if (!options.directory.empty() && !change_directory(options.directory)) setup_failed(ChildSetupFailure::directory);
  if (options.close_input) {
    ::close(0);
  } else if (options.input_path) {
    const int fd = ::open(options.input_path->c_str(), O_RDONLY);
    if (fd < 0) setup_failed(ChildSetupFailure::input_path);
    ::dup2(fd, 0);
    if (fd != 0) ::close(fd);
  } else {
    ::dup2(pipes.input[0], 0);
  }
  if (options.close_output) {
    ::close(1);
  } else if (options.output_path) {
    const int fd = ::open(options.output_path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) setup_failed(ChildSetupFailure::output_path);
    ::dup2(fd, 1);
  } else {
    ::dup2(pipes.output[1], 1);
  }
  if (options.close_errors) {
    ::close(2);
  } else {
    ::dup2(pipes.errors[1], 2);
  }
  for (int fd : options.nonblocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The child starts with the default signal dispositions and mask, but
  // for the signals it is to inherit as ignored.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  for (int signal_number : options.ignored_signals) ::signal(signal_number, SIG_IGN);
  if (options.address_space_limit) {
    const rlimit limit{*options.address_space_limit, *options.address_space_limit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) setup_failed(ChildSetupFailure::address_space_limit);
  }
  if (options.file_size_limit) {
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) setup_failed(ChildSetupFailure::file_size_limit);
  }
  for (const std::string& entry : options.extra_environment) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
  }
}

// Starts the reader program of output_to_program in the child's process
// group, its standard input the child's output; the test then sees no
// output. Returns the reader's pid.
pid_t start_reader(int pid, const ChildOptions& options, ChildPipes& pipes) {
  ::setpgid(pid, pid);  // as a shell does, in both, so that neither waits for the other
  const pid_t reader = ::fork();
  if (reader < 0) fail("fork");
  if (reader == 0) {
    ::setpgid(0, pid);
    ::dup2(pipes.output[0], 0);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    exec_child(options.output_to_program.front(),
               std::vector<std::string>(options.output_to_program.begin() + 1, options.output_to_program.end()), false);
  }
  ::setpgid(reader, pid);
  ::close(pipes.output[0]);
  pipes.output[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // an output that ends at once
  return reader;
}

// Forks the child (and the reader of its output, when asked for) with its
// streams and conditions in place; closes the child's ends in the test.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, const ChildOptions& options,
            ChildPipes& pipes, pid_t& reader) {
  const bool grouped = !options.output_to_program.empty();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (grouped) ::setpgid(0, 0);
    redirect(options, pipes);
    exec_child(program, arguments, options.as_nobody);
  }
  reader = grouped ? start_reader(pid, options, pipes) : -1;
  ::close(pipes.input[0]);
  ::close(pipes.output[1]);
  ::close(pipes.errors[1]);
  return pid;
}

// Writes the whole standard input, unless it comes from a path or is
// closed; a child that stops reading leaves the rest unwritten.
void feed_input(const ChildOptions& options, const ChildPipes& pipes) {
  if (!options.late_input.empty()) ::signal(SIGPIPE, SIG_IGN);
  if (options.input && !options.input_path && !options.close_input) {
    std::string_view rest = *options.input;
    ::signal(SIGPIPE, SIG_IGN);
    while (!rest.empty()) {
      const ssize_t n = ::write(pipes.input[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  if (!options.keep_input_open) ::close(pipes.input[1]);
}

// Reads the child's output and errors until both end, calling on_output
// and holding either stream as the options say.
void pump(int pid, const ChildOptions& options, const ChildPipes& pipes, ChildResult& result) {
  bool handled = !options.on_output;
  pollfd fds[2] = {{pipes.output[0], POLLIN, 0}, {pipes.errors[0], POLLIN, 0}};
  int open_streams = 2;
  // While output is held, the output's descriptor is stored inverted, so
  // that poll passes over it; the same for standard error.
  bool holding_output = false;
  bool holding_errors = options.errors_held_milliseconds > 0;
  if (holding_errors) fds[1].fd = ~fds[1].fd;
  std::chrono::steady_clock::time_point errors_free_at{};
  const auto on_handled = [&] {
    // A child that has ended already leaves the input without reader
    // (SIGPIPE is ignored); what it did is for the test to see.
    if (!options.late_input.empty() &&
        ::write(pipes.input[1], options.late_input.data(), options.late_input.size()) < 0) {
      return;
    }
    errors_free_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.errors_held_milliseconds);
  };
  while (open_streams > 0) {
    if (holding_errors && handled && std::chrono::steady_clock::now() >= errors_free_at) {
      holding_errors = false;
      fds[1].fd = ~fds[1].fd;
    }
    const int timeout = holding_errors && handled                          ? 10
                        : holding_output && options.hold_output_until_exit ? 10000
                        : options.keep_polling && !handled                 ? 0
                                                                           : -1;
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    if (ready == 0 && holding_errors && handled) continue;
    if (ready == 0 && holding_output) {
      holding_output = false;
      fds[0].fd = ~fds[0].fd;
      continue;
    }
    if (ready == 0) {
      handled = options.on_output(pid, result.output);
      if (handled) on_handled();
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (i == 1 && holding_output && (n <= 0 || !options.hold_output_until_exit)) {
        holding_output = false;
        fds[0].fd = ~fds[0].fd;
      }
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
        // An output that has ended brings nothing more to wait for.
        if (i == 0 && !handled && !options.keep_polling) {
          handled = true;
          on_handled();
        }
        continue;
      }
      (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
      if (i == 0 && !handled) {
        handled = options.on_output(pid, result.output);
        if (handled) on_handled();
        if (handled && (options.hold_output_until_errors || options.hold_output_until_exit) && fds[1].fd >= 0) {
          holding_output = true;
          fds[0].fd = ~fds[0].fd;
          continue;
        }
      }
      if (i == 0 && options.stop_reading_after && result.output.size() >= *options.stop_reading_after) {
        ::close(fds[0].fd);
        fds[0].fd = -1;
        --open_streams;
      }
    }
  }
}

// Reaps the child (and kills its reader); fills in how it ended.
void wait_for(int pid, pid_t reader, ChildResult& result) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (reader > 0) {
    ::kill(reader, SIGKILL);
    ::waitpid(reader, nullptr, 0);
  }
}

}  // namespace

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options) {
  ChildPipes pipes = make_pipes(options);
  pid_t reader = -1;
  const pid_t pid = spawn(program, arguments, options, pipes, reader);
  feed_input(options, pipes);
  ChildResult result;
  pump(pid, options, pipes, result);
  if (options.keep_input_open) ::close(pipes.input[1]);
  wait_for(pid, reader, result);
  return result;
}

namespace {

// The state letter of a process, the third field of its stat ("" when it
// is gone); the second field is "(name)".
std::string process_state(const std::string& process) {
  std::ifstream stat(process + "/stat");
  std::string word, state;
  stat >> word;
  while (stat >> word && word.back() != ')') {
  }
  stat >> state;
  return state;
}

// True when the thread (or process) at /proc path `task` is asleep in
// system call `number_wanted` with `fd` as its first argument (any, for
// -1), and was so before and after the call was read: only a thread asleep
// in the call all along is waiting in it, not one that was preempted there.
// The call reads "<number> <first argument in hex> ...", or "running".
bool in_call(const std::string& task, long number_wanted, int fd) {
  char expected_argument[32];
  std::snprintf(expected_argument, sizeof expected_argument, "0x%x", static_cast<unsigned>(fd));
  if (process_state(task) != "S") return false;
  std::ifstream call(task + "/syscall");
  std::string number, first_argument;
  call >> number >> first_argument;
  return number == std::to_string(number_wanted) && (fd < 0 || first_argument == expected_argument) &&
         process_state(task) == "S";
}

// Waits until the child's main thread (or any of its threads) is asleep in
// system call `number_wanted` with `fd` as its first argument; false when
// the child ended first. At most about ten seconds, in steps of 100
// microseconds.
bool wait_until_in_call(int pid, long number_wanted, int fd, bool any_thread = false) {
  const std::string process = "/proc/" + std::to_string(pid);
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const std::string state = process_state(process);
    if (state.empty() || state == "Z" || state == "X") return false;
    if (!any_thread && in_call(process, number_wanted, fd)) return true;
    if (any_thread) {
      std::error_code ignored;
      for (const auto& task : std::filesystem::directory_iterator(process + "/task", ignored)) {
        if (in_call(task.path().string(), number_wanted, fd)) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

}  // namespace

bool wait_until_some_thread_writing(int pid, int fd) { return wait_until_in_call(pid, SYS_write, fd, true); }

bool wait_until_reading(int pid, int fd) { return wait_until_in_call(pid, SYS_read, fd); }

bool wait_until_writing(int pid, int fd) { return wait_until_in_call(pid, SYS_write, fd); }

bool wait_until_locking(int pid) { return wait_until_in_call(pid, SYS_flock, -1); }

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vaptab-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content, unsigned mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }
  ::chmod(path.c_str(), mode);
}

}  // namespace testing_support
