// The programs of the Windows platform: none. The printer is a device
// here, never a print job, so no program is started.
#pragma once

#include <cerrno>

#include "textio/program_runner.h"

namespace textio {

class Win32ProgramRunner final : public ProgramRunner {
 public:
  ProgramRun run_program(const std::vector<std::string>&, int) override {
    ProgramRun run;
    run.error = ENOENT;
    return run;
  }
  PipedProgram start_piped_program(const std::vector<std::string>&) override {
    PipedProgram started;
    started.error = ENOENT;
    return started;
  }
  int wait_for_program(int, int, int, std::string&) override { return -1; }
};

}  // namespace textio
