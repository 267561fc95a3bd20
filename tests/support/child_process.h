// Runs a built program as a child process with its standard streams under
// the test's control (test-only; the program itself never does this).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// One step of what the test does while the child runs. Steps run in
/// order: an instant step (a write, a close, an action) runs and the next
/// follows at once; a waiting step holds the script until its condition is
/// met. The child's output and errors are read all the while, but for the
/// stream that a hold step holds. Once both have ended, the steps left are
/// dropped.
struct ChildStep {
  enum class Kind {
    write_input,               ///< instant: `bytes` to standard input (a child that has gone leaves them unwritten)
    close_input,               ///< instant: closes standard input
    act,                       ///< instant: calls `action` with the child's pid
    await_output,              ///< waits until `condition` holds for the output so far (checked at each piece)
    poll,                      ///< waits until `condition` holds, checked again and again without waiting for output
    hold_output_until_errors,  ///< waits, standard output unread, until standard error has bytes or ends
    hold_output_until_exit,    ///< the same until standard error ends, or ten seconds pass without a byte there
    hold_errors,               ///< instant: standard error is not read from now on
    release_errors_after,      ///< instant: standard error is read again `delay` from now
    stop_reading_output,       ///< instant: the read end of the output pipe is closed (later writes meet a broken pipe)
    pause_after_each_output,   ///< instant: from now on each read of output is followed by `delay`, a slow reader
  };
  Kind kind = Kind::act;
  std::string bytes;
  std::function<void(int pid)> action;
  std::function<bool(int pid, const std::string& output)> condition;
  std::chrono::microseconds delay{0};
};

/// The steps of a run, in order.
using ChildScript = std::vector<ChildStep>;

ChildStep write_input(std::string bytes);
ChildStep close_input();
ChildStep act(std::function<void(int pid)> action);
/// Waits for at least `bytes` bytes of output; an output that ends first
/// gives the wait up, and the steps behind it run.
ChildStep await_output(std::size_t bytes);
/// Waits until `condition` holds for the output read so far, checked as
/// the step starts and after every piece; given up as above.
ChildStep await_output(std::function<bool(int pid, const std::string& output)> condition);
/// Waits until `condition` holds, for work that watches something other
/// than the output (a file, a process).
ChildStep poll(std::function<bool(int pid, const std::string& output)> condition);
ChildStep hold_output_until_errors();
ChildStep hold_output_until_exit();
ChildStep hold_errors();
ChildStep release_errors_after(std::chrono::milliseconds delay);
ChildStep stop_reading_output();
ChildStep pause_after_each_output(std::chrono::microseconds delay);

/// `bytes` as the whole standard input: written, then closed.
ChildScript whole_input(std::string bytes);

/// How the child starts: where and as whom, its standard streams, what it
/// inherits; and the script of what the test does while it runs.
struct ChildOptions {
  // Where and as whom.
  std::string directory;   ///< working directory ("" keeps the test's)
  bool as_nobody = false;  ///< run as uid/gid 65534 (through setpriv when root)
  /// "NAME=value" entries set in the child's environment before exec.
  std::vector<std::string> extra_environment;

  // Standard input: a pipe that the script writes and closes, unless it is
  // one of these. A pipe that the script leaves open is closed once the
  // child's output and errors have ended.
  /// From this path instead; a directory opens, and every read from it is
  /// refused. The script's writes then go nowhere.
  std::optional<std::string> input_path;
  bool start_without_input = false;  ///< start with standard input closed

  // Standard output: a pipe read into ChildResult::output, unless it is
  // one of these.
  std::optional<std::string> output_path;  ///< this file instead of a pipe
  bool start_without_output = false;       ///< start with standard output closed
  /// Capacity of the output pipe in bytes (0 keeps the system's).
  int output_pipe_size = 0;
  /// A pipe whose reader has gone before the child starts, as in
  /// `PROGRAM | true` once `true` has ended: every write to it is refused
  /// with EPIPE. The output is then not seen by the test.
  bool output_reader_gone = false;
  /// A pipe read by this program (its argv), in the child's own process
  /// group, as in `vaptab | sleep 100`; the child leads the group, so
  /// kill(-pid, ...) reaches both. The output is then not seen by the test;
  /// the reader is killed when the child has ended.
  std::vector<std::string> output_to_program;

  // Standard error: a pipe read into ChildResult::errors, unless closed.
  bool start_without_errors = false;  ///< start with standard error closed
  /// Capacity of the error pipe in bytes (0 keeps the system's).
  int error_pipe_size = 0;
  /// Bytes written into the error pipe before the child starts, so that it
  /// is full; they arrive in front of the child's own in `errors`.
  std::size_t error_pipe_prefill = 0;
  /// Standard descriptors (0, 1, 2) that the child starts with O_NONBLOCK set.
  std::vector<int> nonblocking;

  // What the child inherits.
  /// Signals that the child starts with ignored, as under nohup or as a
  /// background job.
  std::vector<int> ignored_signals;
  /// Largest address space of the child (RLIMIT_AS), in bytes.
  std::optional<unsigned long> address_space_limit;
  /// Largest file the child may write (RLIMIT_FSIZE). SIGXFSZ keeps its
  /// default action, which kills a program that does not ignore it.
  std::optional<unsigned long> file_size_limit;

  /// What the test does while the child runs; by default standard input
  /// is closed at once.
  ChildScript script = {close_input()};
};

/// The exit statuses of a child that could not be set up as its options
/// ask, before the program itself ran (a test that sees one of these saw a
/// failure of the test's own conditions, not of the program).
enum class ChildSetupFailure : int {
  address_space_limit = 122,  ///< RLIMIT_AS could not be set
  file_size_limit = 123,      ///< RLIMIT_FSIZE could not be set
  input_path = 124,           ///< input_path could not be opened
  output_path = 125,          ///< output_path could not be opened
  directory = 126,            ///< the working directory could not be entered
  exec = 127,                 ///< the program (or setpriv) could not be executed
};

struct ChildResult {
  int exit_status = -1;  ///< WEXITSTATUS, or -1 when killed by a signal
  int signal = 0;        ///< the signal that killed it, or 0
  std::string output;
  std::string errors;
};

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options);

/// Waits until the child's main thread is blocked in a read of file
/// descriptor `fd`; false when the child ended first. Linux only (/proc).
bool wait_until_reading(int pid, int fd);
/// Waits until the child's main thread is blocked in a write to file
/// descriptor `fd` (a full pipe); false when the child ended first.
bool wait_until_writing(int pid, int fd);
/// The same for any thread of the child.
bool wait_until_some_thread_writing(int pid, int fd);
/// The processes of the process group that the child leads, but for the
/// child itself: the reader of `output_to_program`. Linux only (/proc).
std::vector<int> other_group_members(int pid);
/// Waits until the child is stopped (by SIGSTOP); false when it ended
/// first.
bool wait_until_stopped(int pid);
/// Waits until the child's main thread is blocked waiting for a file lock
/// (flock); false when the child ended first.
bool wait_until_locking(int pid);

/// A fresh, empty directory that every user may enter and write; removed
/// with its content when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
/// Writes a file with the given content and mode.
void write_file(const std::string& path, const std::string& content, unsigned mode = 0644);

}  // namespace testing_support
