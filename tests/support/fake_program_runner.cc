/*
 * Answers program starts from what the test has set, logging each as one joined line that also
 * keys the programs run to their end.
 */
#include "tests/support/fake_program_runner.h"

#include <cerrno>

namespace testing_support {

namespace {
std::string joined(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& argument : argv) line += (line.empty() ? "" : " ") + argument;
  return line;
}
}  // namespace

textio::ProgramRun FakeProgramRunner::run_program(const std::vector<std::string>& argv, int) {
  started.push_back(joined(argv));
  auto program = programs.find(started.back());
  if (program == programs.end()) return {ENOENT, -1, "", ""};
  return program->second;
}

textio::PipedProgram FakeProgramRunner::start_piped_program(const std::vector<std::string>& argv) {
  started.push_back(joined(argv));
  // A refused start is already listed in started, but opens no pipe.
  if (piped_start_error != 0) return {-1, -1, -1, piped_start_error};
  files_.files[piped_input] = "";
  const int input_fd = files_.open_pipe(piped_input, true);
  piped_input_fd = input_fd;
  const int errors_fd = files_.open_pipe(std::string(piped_input) + " errors", false);
  return {4242, input_fd, errors_fd, 0};
}

int FakeProgramRunner::wait_for_program(int, int, int, std::string& errors) {
  // Overwritten at each wait, so after several it holds the paths closed before the last.
  closed_before_wait = files_.closed;
  errors = piped_errors;
  const std::size_t wait = static_cast<std::size_t>(piped_waits++);
  // With two piped_statuses, waits 0 and 1 return those and later waits return piped_status.
  return wait < piped_statuses.size() ? piped_statuses[wait] : piped_status;
}

}  // namespace testing_support
