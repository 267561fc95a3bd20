// Runs a built program as a child process with its standard streams under
// the test's control (test-only; the program itself never does this).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildOptions {
  std::string directory;                   ///< working directory ("" keeps the test's)
  std::optional<std::string> input;        ///< bytes piped to standard input, then closed
  bool keep_input_open = false;            ///< leave the input pipe open (nothing more is written)
  std::optional<std::string> output_path;  ///< standard output to this file instead of a pipe
  bool close_output = false;               ///< start with standard output closed
  bool as_nobody = false;                  ///< run as uid/gid 65534 (through setpriv when root)
  /// Standard input from this path instead of a pipe; `input` is then not
  /// written. A directory opens, and every read from it is refused.
  std::optional<std::string> input_path;
  bool close_input = false;  ///< start with standard input closed
  /// Capacity of the standard output pipe in bytes (0 keeps the system's).
  int output_pipe_size = 0;
  /// Stop reading standard output once this many bytes have arrived: the
  /// read end is closed, so later writes of the child meet a broken pipe.
  std::optional<std::size_t> stop_reading_after;
  /// Standard output is a pipe whose reader has gone before the child
  /// starts, as in `PROGRAM | true` once `true` has ended: every write to
  /// it is refused with EPIPE. The output is then not seen by the test.
  bool output_reader_gone = false;
  /// Largest file the child may write (RLIMIT_FSIZE). SIGXFSZ keeps its
  /// default action, which kills a program that does not ignore it.
  std::optional<unsigned long> file_size_limit;
  /// Call on_output also while no output arrives, without waiting, until
  /// it returns true; for work that watches something other than the output.
  bool keep_polling = false;
  /// Once on_output has returned true, read no more standard output until
  /// something arrives on standard error (or it ends): a child that fills
  /// its output pipe then waits for its own report.
  bool hold_output_until_errors = false;
  /// As hold_output_until_errors, but until standard error has ended, as it
  /// does when the child ends; let go after ten seconds without a byte
  /// there, so that a child that waits for its reader is not waited for
  /// for ever.
  bool hold_output_until_exit = false;
  bool close_errors = false;  ///< start with standard error closed
  /// Signals that the child starts with ignored, as under nohup or as a
  /// background job.
  std::vector<int> ignored_signals;
  /// Standard descriptors (0, 1, 2) that the child starts with O_NONBLOCK set.
  std::vector<int> nonblocking;
  /// Capacity of the standard error pipe in bytes (0 keeps the system's).
  int error_pipe_size = 0;
  /// Bytes written into the standard error pipe before the child starts, so
  /// that it is full; they arrive in front of the child's own in `errors`.
  std::size_t error_pipe_prefill = 0;
  /// Standard error is not read until this long after on_output has
  /// returned true (0: read all along).
  int errors_held_milliseconds = 0;
  /// Written to standard input once on_output has returned true (with
  /// keep_input_open).
  std::string late_input;
  /// Largest address space of the child (RLIMIT_AS), in bytes.
  std::optional<unsigned long> address_space_limit;
  /// Standard output goes into a pipe read by this program (its argv), in
  /// the child's own process group, as in `vaptab | sleep 100`; the child
  /// leads the group, so kill(-pid, ...) reaches both. The output is then
  /// not seen by the test; the reader is killed when the child has ended.
  std::vector<std::string> output_to_program;
  /// "NAME=value" entries set in the child's environment before exec.
  std::vector<std::string> extra_environment;
  /// Called with the child's pid and the output read so far, after every
  /// piece of standard output; returns true once it has done its work.
  std::function<bool(int pid, const std::string& output)> on_output;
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
