#include "textio/posix/posix_program_runner.h"

#include <fcntl.h>

#include "textio/posix/program_drain.h"
#include "textio/posix/started_program.h"

namespace textio {

ProgramRun PosixProgramRunner::run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) {
  ProgramRun run;
  const StartedProgram started = start_program(argv, ProgramPipe::output, events_.awaited());
  run.error = started.error;
  if (run.error == 0) collect_program(started, time_limit_milliseconds, run);
  return run;
}

PipedProgram PosixProgramRunner::start_piped_program(const std::vector<std::string>& argv) {
  StartedProgram started = start_program(argv, ProgramPipe::input, events_.awaited());
  if (started.error != 0) return {.error = started.error};
  // Its errors are read as they come, never waited for: the other flags
  // of the descriptor are kept. Should they not be had, the descriptor
  // stays blocking, and the drain still reads only when poll says that
  // it may.
  if (const int flags = ::fcntl(started.errors.get(), F_GETFL); flags != -1) {
    ::fcntl(started.errors.get(), F_SETFL, flags | O_NONBLOCK);
  }
  return {.pid = started.pid, .input_fd = started.pipe.release(), .errors_fd = started.errors.release()};
}

int PosixProgramRunner::wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) {
  return await_program(pid, errors_fd, milliseconds, errors);
}

}  // namespace textio
