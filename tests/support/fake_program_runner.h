// Programs started for tests (the CUPS client): what each program run to
// its end leaves, and a piped program whose input is a file of FakeFiles.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_files.h"
#include "textio/program_runner.h"

namespace testing_support {

class FakeProgramRunner : public textio::ProgramRunner {
 public:
  /// Programs whose pipes are descriptors of `files`.
  explicit FakeProgramRunner(FakeFiles& files) : files_(files) {}

  /// What each program run to its end leaves, by its argv joined with
  /// blanks; a program not listed is not installed (ENOENT).
  std::map<std::string, textio::ProgramRun> programs;
  std::vector<std::string> started;  ///< argv of every program started, joined with blanks
  /// The piped program: its start's errno, and its exit status and
  /// standard error when it is waited for. Its input is files[piped_input].
  static constexpr const char* piped_input = "|piped";
  int piped_start_error = 0;
  int piped_input_fd = -1;  ///< the descriptor of its input, once started
  int piped_status = 0;
  /// Statuses of the first waits for the piped program, before piped_status
  /// (program_still_running: it has not ended in time).
  std::vector<int> piped_statuses;
  int piped_waits = 0;  ///< wait_for_program calls
  std::string piped_errors;
  /// The paths closed before the piped program was waited for; empty while
  /// it has not been.
  std::optional<std::vector<std::string>> closed_before_wait;

  textio::ProgramRun run_program(const std::vector<std::string>& argv, int time_limit_milliseconds) override;
  textio::PipedProgram start_piped_program(const std::vector<std::string>& argv) override;
  int wait_for_program(int pid, int errors_fd, int milliseconds, std::string& errors) override;

 private:
  FakeFiles& files_;
};

}  // namespace testing_support
