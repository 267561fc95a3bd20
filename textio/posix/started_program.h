// Starting a program for the platform: one set-up of its pipes and its
// spawn for a program whose output is read and one whose input is written.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "textio/posix/owned_fd.h"

namespace textio {

/// How a started program's standard input and output are connected.
enum class ProgramPipe {
  /// Its input empty (/dev/null, or without one a pipe without writer),
  /// its output a pipe read by this process (run_program).
  output,
  /// Its input a pipe written by this process, its output /dev/null (or,
  /// without one, its standard error) (start_piped_program).
  input,
};

/// A program started, or why not; what this process keeps of its pipes.
struct StartedProgram {
  int error = 0;  ///< errno when it could not be started (ENOENT: not installed)
  pid_t pid = -1;
  OwnedFd pipe;    ///< the read end of its output, or the write end of its input
  OwnedFd errors;  ///< the read end of its standard error
};

/// Starts argv[0], found through PATH, in the "C" locale in every category,
/// in a process group of its own, with no signal blocked and those of
/// `taken_over` (with SIGPIPE, SIGXFSZ and SIGCHLD) set back to their
/// defaults. Nothing of this process's descriptors but its pipes reaches
/// it. Its exit status is kept for the wait whatever SIGCHLD disposition
/// this process has (child_exit_statuses.h). A set-up call of the spawn
/// that fails is the start's failure, with its errno value.
StartedProgram start_program(const std::vector<std::string>& argv, ProgramPipe pipe, const sigset_t& taken_over);

}  // namespace textio
