// The programs that the POSIX platform starts (started_program.h) and
// waits for (program_drain.h).
#pragma once

#include "textio/posix/posix_control_events.h"
#include "textio/program_runner.h"

namespace textio {

class PosixProgramRunner final : public ProgramRunner {
 public:
  /// Programs that get the control signals of `events` back with their
  /// default actions.
  explicit PosixProgramRunner(const PosixControlEvents& events) : events_(events) {}

  ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) override;
  PipedProgram start_piped_program(const std::vector<std::string>& argv) override;
  int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) override;

 private:
  const PosixControlEvents& events_;
};

}  // namespace textio
