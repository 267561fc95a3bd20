// The programs that the platform starts: one run to its end with its
// output collected, and one started to read a pipe and waited for. The
// system's own is made by its platform folder (posix/, win32/); a test
// puts its own in place (platform.h).
#pragma once

#include <string>
#include <vector>

namespace textio {

/// What a program run to its end left behind.
struct ProgramRun {
  int error = 0;       ///< errno when it could not be started (ENOENT: not installed)
  int status = -1;     ///< its exit status; -1 when a signal or the time limit ended it
  std::string output;  ///< its standard output
  std::string errors;  ///< its standard error
};

/// A program started to read a pipe: the pipe's write end, and a
/// non-blocking read end of its standard error.
struct PipedProgram {
  int pid = -1;
  int input_fd = -1;
  int errors_fd = -1;
  int error = 0;  ///< errno when it could not be started
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;

  /// Runs a program found through PATH, its standard input empty (/dev/null,
  /// or without one a pipe without writer), in the "C" locale in every
  /// category so that its words can be read, and collects its output; a
  /// program still running after `time_limit_milliseconds` is killed.
  /// `error` ENOENT means that the program is not installed. Its status is
  /// read whatever SIGCHLD disposition the process has, and that
  /// disposition is, once no program started is left unwaited, what it was.
  virtual ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) = 0;
  /// Starts a program found through PATH in a process group of its own
  /// (the console's control signals are not its own), with the signals of
  /// the program set back to their defaults, in the "C" locale as
  /// run_program's, reading its standard input from a pipe; its standard
  /// output goes to /dev/null (without one, to its standard error). Nothing
  /// else of the program's descriptors reaches it. `error` ENOENT means
  /// that the program is not installed.
  virtual PipedProgram start_piped_program(const std::vector<std::string>& argv) = 0;
  /// Waits for a program started so to end, for at most `milliseconds`,
  /// reading its standard error into `errors` meanwhile; its exit status,
  /// -1 when a signal ended it, or program_still_running when it has not
  /// ended in time (it is then left to run).
  virtual int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) = 0;
  /// What wait_for_program returns for a program that has not ended in time.
  static constexpr int program_still_running = -2;
};

}  // namespace textio
