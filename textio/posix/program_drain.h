// Reading a started program's output and errors as they come, and waiting
// for its end: one drain for a program run to its end and one waited for.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "textio/posix/started_program.h"
#include "textio/program_runner.h"

namespace textio {

/// Pipes of a started program read into strings until they end. Of each,
/// a program's few lines are kept; a flood of them is not (what comes
/// once kept_bytes are there is read and dropped).
class ProgramDrain {
 public:
  static constexpr std::size_t kept_bytes = 65536;

  /// Reads `fd` into `into` from now on (two pipes at the most).
  void add(int fd, std::string& into);
  /// True while a pipe has not ended.
  bool open() const;
  /// Waits at most `milliseconds` until a pipe has bytes or has ended,
  /// then reads once from each that has; poll's count, -1 when it failed.
  int read_ready(int milliseconds);
  /// Reads what the pipes hold without waiting.
  void read_available();

 private:
  pollfd ends_[2] = {};
  std::string* into_[2] = {};
  int count_ = 0;
};

/// Reads the output and errors of `started` (a ProgramPipe::output
/// program) into `run` until they end, then its status; a program still
/// running after `time_limit_milliseconds` is killed (status -1).
void collect_program(const StartedProgram& started, int time_limit_milliseconds, ProgramRun& run);

/// As ProgramRunner::wait_for_program: waits at most `milliseconds` for `pid` to
/// end, reading `errors_fd` into `errors` meanwhile.
int await_program(pid_t pid, int errors_fd, int milliseconds, std::string& errors);

}  // namespace textio
