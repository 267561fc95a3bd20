#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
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
  if (options.start_without_input) {
    ::close(0);
  } else if (options.input_path) {
    const int fd = ::open(options.input_path->c_str(), O_RDONLY);
    if (fd < 0) setup_failed(ChildSetupFailure::input_path);
    ::dup2(fd, 0);
    if (fd != 0) ::close(fd);
  } else {
    ::dup2(pipes.input[0], 0);
  }
  if (options.start_without_output) {
    ::close(1);
  } else if (options.output_path) {
    const int fd = ::open(options.output_path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) setup_failed(ChildSetupFailure::output_path);
    ::dup2(fd, 1);
  } else {
    ::dup2(pipes.output[1], 1);
  }
  if (options.start_without_errors) {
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

// Runs the script while it reads the child's output and errors, until
// both have ended. A stream that is held is left out of the poll: its
// descriptor is stored inverted meanwhile.
class ScriptRunner {
  using Clock = std::chrono::steady_clock;
  // A hold until exit lets go after this long without a byte of errors, so
  // that a child that waits for its reader is not waited for for ever.
  static constexpr std::chrono::seconds longest_quiet_while{10};

 public:
  ScriptRunner(int pid, const ChildOptions& options, ChildPipes& pipes, ChildResult& result)
      : pid_(pid),
        steps_(options.script),
        pipes_(pipes),
        result_(result),
        input_is_pipe_(!options.input_path && !options.start_without_input) {
    fds_[0] = {pipes.output[0], POLLIN, 0};
    fds_[1] = {pipes.errors[0], POLLIN, 0};
  }

  void run() {
    advance();
    while (open_streams_ > 0) {
      release_errors_when_due();
      const int ready = ::poll(fds_, 2, timeout());
      if (ready < 0) {
        if (errno == EINTR) continue;
        fail("poll");
      }
      if (ready == 0) {
        // Nothing came: a poll step looks again, a hold until exit that
        // has had no byte of errors for long enough lets go.
        if (current(ChildStep::Kind::poll) && step().condition(pid_, result_.output)) next();
        if (current(ChildStep::Kind::hold_output_until_exit) && Clock::now() >= quiet_until_) end_hold();
        continue;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds_[i].fd >= 0 && fds_[i].revents != 0) read_stream(i);
      }
      if (current(ChildStep::Kind::poll) && step().condition(pid_, result_.output)) next();
    }
  }

  // The input that the script left open ends with the run.
  void close_input_left_open() { close_input(); }

 private:
  const ChildStep& step() const { return steps_[index_]; }
  bool current(ChildStep::Kind kind) const { return index_ < steps_.size() && step().kind == kind; }
  void next() {
    ++index_;
    advance();
  }

  // Runs the instant steps from the current one on, and starts the first
  // step that waits (which may find its condition met already).
  void advance() {
    for (; index_ < steps_.size(); ++index_) {
      const ChildStep& s = step();
      switch (s.kind) {
        case ChildStep::Kind::write_input: write_input(s.bytes); continue;
        case ChildStep::Kind::close_input: close_input(); continue;
        case ChildStep::Kind::act: s.action(pid_); continue;
        case ChildStep::Kind::hold_errors: hold(1); continue;
        case ChildStep::Kind::release_errors_after: errors_free_at_ = Clock::now() + s.delay; continue;
        case ChildStep::Kind::stop_reading_output: close_stream(0); continue;
        case ChildStep::Kind::pause_after_each_output: pause_after_output_ = s.delay; continue;
        case ChildStep::Kind::await_output:
          if (output_ended_ || s.condition(pid_, result_.output)) continue;
          return;
        case ChildStep::Kind::poll:
          if (s.condition(pid_, result_.output)) continue;
          return;
        case ChildStep::Kind::hold_output_until_errors:
        case ChildStep::Kind::hold_output_until_exit:
          if (output_ended_ || fds_[1].fd == -1) continue;  // nothing to hold, or nothing to wait for
          hold(0);
          quiet_until_ = Clock::now() + longest_quiet_while;
          return;
      }
    }
  }

  // A child that has ended already leaves the input without reader
  // (SIGPIPE is ignored): what it did is for the test to see.
  void write_input(std::string_view rest) {
    if (!input_is_pipe_ || input_closed_) return;
    ::signal(SIGPIPE, SIG_IGN);
    while (!rest.empty()) {
      const ssize_t n = ::write(pipes_.input[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void close_input() {
    if (input_closed_) return;
    ::close(pipes_.input[1]);
    input_closed_ = true;
  }

  void hold(int i) {
    if (fds_[i].fd >= 0) fds_[i].fd = ~fds_[i].fd;
  }
  void let_go(int i) {
    if (fds_[i].fd < -1) fds_[i].fd = ~fds_[i].fd;
  }
  void end_hold() {
    let_go(0);
    next();
  }

  void release_errors_when_due() {
    if (errors_free_at_ && Clock::now() >= *errors_free_at_) {
      errors_free_at_.reset();
      let_go(1);
    }
  }

  // Until the next thing to look at: at once for a poll step, in steps of
  // 10 ms while errors wait for their release, until the end of a quiet
  // while for a hold until exit; otherwise as long as nothing comes.
  int timeout() const {
    if (current(ChildStep::Kind::poll)) return 0;
    if (errors_free_at_) return 10;
    if (current(ChildStep::Kind::hold_output_until_exit)) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(quiet_until_ - Clock::now());
      return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    return -1;
  }

  void close_stream(int i) {
    if (fds_[i].fd == -1) return;
    ::close(fds_[i].fd < 0 ? ~fds_[i].fd : fds_[i].fd);
    fds_[i].fd = -1;
    --open_streams_;
    if (i == 0) output_ended_ = true;
  }

  void read_stream(int i) {
    char buffer[65536];
    const ssize_t n = ::read(fds_[i].fd, buffer, sizeof buffer);
    if (n <= 0) {
      close_stream(i);
    } else {
      (i == 0 ? result_.output : result_.errors).append(buffer, static_cast<std::size_t>(n));
      if (i == 1) quiet_until_ = Clock::now() + longest_quiet_while;
    }
    if (i == 1 && (current(ChildStep::Kind::hold_output_until_errors) ||
                   (n <= 0 && current(ChildStep::Kind::hold_output_until_exit)))) {
      end_hold();
    } else if (i == 0 && current(ChildStep::Kind::await_output) &&
               (output_ended_ || step().condition(pid_, result_.output))) {
      next();
    }
    if (i == 0 && n > 0 && pause_after_output_.count() > 0) std::this_thread::sleep_for(pause_after_output_);
  }

  const int pid_;
  const ChildScript& steps_;
  ChildPipes& pipes_;
  ChildResult& result_;
  const bool input_is_pipe_;
  std::size_t index_ = 0;
  pollfd fds_[2];
  int open_streams_ = 2;
  bool output_ended_ = false;
  bool input_closed_ = false;
  std::optional<Clock::time_point> errors_free_at_;
  Clock::time_point quiet_until_{};
  std::chrono::microseconds pause_after_output_{0};
};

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
  ChildResult result;
  ScriptRunner script(pid, options, pipes, result);
  script.run();
  script.close_input_left_open();
  wait_for(pid, reader, result);
  return result;
}

namespace {

ChildStep step_of(ChildStep::Kind kind) {
  ChildStep step;
  step.kind = kind;
  return step;
}

}  // namespace

ChildStep write_input(std::string bytes) {
  ChildStep step = step_of(ChildStep::Kind::write_input);
  step.bytes = std::move(bytes);
  return step;
}
ChildStep close_input() { return step_of(ChildStep::Kind::close_input); }
ChildStep act(std::function<void(int pid)> action) {
  ChildStep step = step_of(ChildStep::Kind::act);
  step.action = std::move(action);
  return step;
}
ChildStep await_output(std::size_t bytes) {
  return await_output([bytes](int, const std::string& output) { return output.size() >= bytes; });
}
ChildStep await_output(std::function<bool(int pid, const std::string& output)> condition) {
  ChildStep step = step_of(ChildStep::Kind::await_output);
  step.condition = std::move(condition);
  return step;
}
ChildStep poll(std::function<bool(int pid, const std::string& output)> condition) {
  ChildStep step = step_of(ChildStep::Kind::poll);
  step.condition = std::move(condition);
  return step;
}
ChildStep hold_output_until_errors() { return step_of(ChildStep::Kind::hold_output_until_errors); }
ChildStep hold_output_until_exit() { return step_of(ChildStep::Kind::hold_output_until_exit); }
ChildStep hold_errors() { return step_of(ChildStep::Kind::hold_errors); }
ChildStep release_errors_after(std::chrono::milliseconds delay) {
  ChildStep step = step_of(ChildStep::Kind::release_errors_after);
  step.delay = delay;
  return step;
}
ChildStep stop_reading_output() { return step_of(ChildStep::Kind::stop_reading_output); }
ChildStep pause_after_each_output(std::chrono::microseconds delay) {
  ChildStep step = step_of(ChildStep::Kind::pause_after_each_output);
  step.delay = delay;
  return step;
}

ChildScript whole_input(std::string bytes) { return {write_input(std::move(bytes)), close_input()}; }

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

// The process group of the process at /proc path `process`, or -1.
int process_group(const std::string& process) {
  std::ifstream stat(process + "/stat");
  std::string word;
  stat >> word;
  while (stat >> word && word.back() != ')') {
  }
  std::string state;
  int parent = -1, group = -1;
  stat >> state >> parent >> group;
  return stat ? group : -1;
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

std::vector<int> other_group_members(int pid) {
  std::vector<int> members;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int member = std::stoi(name);
    if (member != pid && process_group(entry.path().string()) == pid) members.push_back(member);
  }
  return members;
}

bool wait_until_locking(int pid) { return wait_until_in_call(pid, SYS_flock, -1); }

bool wait_until_stopped(int pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const std::string state = process_state(process);
    if (state == "T" || state == "t") return true;
    if (state.empty() || state == "Z" || state == "X") return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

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
