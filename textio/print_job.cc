#include "textio/print_job.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "textio/platform.h"

namespace textio {

namespace {

// Set by the program's thread before the printer is connected; until then
// the job is the program's own. Nothing is built at start.
std::string job_title;
constexpr std::string_view untitled_job = "vaptab";

constexpr std::string_view not_running = "scheduler is not running";
static_assert(job_finish_milliseconds == 20000, "the words below give the time");
constexpr std::string_view still_waiting_for_lp =
    "vaptab: lp has not handed the print job over within 20 s; waiting for it (a stopped scheduler?)\r\n";
constexpr std::string_view lp_left_alone =
    "lp did not hand the print job over within 20 s; it goes on without the program, and may still print";

PrintJobRefusal scheduler_not_running() { return {FailureNumber::file_not_found, std::string(not_running)}; }

// The lines of a program's output, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool has_line(const std::string& text, std::string_view line) {
  for (const std::string& each : lines_of(text)) {
    if (each == line) return true;
  }
  return false;
}

// A CUPS client program's first line of complaint, without the program's
// name in front ("lpstat: Invalid destination name in list ...").
std::string complaint(const std::string& errors, std::string_view program) {
  for (std::string line : lines_of(errors)) {
    if (line.empty()) continue;
    const std::string prefix = std::string(program) + ": ";
    if (line.starts_with(prefix)) line.erase(0, prefix.size());
    return line;
  }
  return {};
}

// CUPS compares destination names without regard to the case of ASCII
// letters: "raw" is the queue "RAW".
bool same_queue_name(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

PrintJobRefusal not_installed(std::string_view program) {
  return {FailureNumber::file_not_found, "CUPS is not installed (no " + std::string(program) + ")"};
}

PrintJobRefusal program_failed(const Platform& system, const ProgramRun& run, std::string_view program) {
  if (run.error == ENOENT) return not_installed(program);
  if (run.error != 0) return {FailureNumber::open_failure, system.diagnostics->error_text(run.error)};
  if (run.status < 0) return {FailureNumber::file_not_found, "the CUPS scheduler did not answer"};
  std::string reason = complaint(run.errors, program);
  if (reason.empty()) reason = std::string(program) + " failed";
  return {FailureNumber::open_failure, std::move(reason)};
}

// The destination lp would use: $LPDEST, $PRINTER, else the default that
// lpstat reports (from lpoptions or the scheduler).
std::optional<PrintJobRefusal> find_destination(const Platform& system, std::string& name) {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    name = system.console->environment_variable(variable);
    if (!name.empty()) return std::nullopt;
  }
  const ProgramRun run = system.programs->run_program({"lpstat", "-r", "-d"}, scheduler_answer_milliseconds);
  if (run.error != 0 || run.status != 0) return program_failed(system, run, "lpstat");
  const std::string marker = "system default destination: ";
  for (const std::string& line : lines_of(run.output)) {
    if (line.starts_with(marker)) {
      name = line.substr(marker.size());
      return std::nullopt;
    }
  }
  if (has_line(run.output, not_running)) return scheduler_not_running();
  return PrintJobRefusal{FailureNumber::file_not_found, "no default printer"};
}

// The scheduler's word on whether the queue takes jobs now: a queue that
// rejects them, or none of that name, refuses the job at the connection.
std::optional<PrintJobRefusal> check_accepting(const Platform& system, const std::string& name) {
  const std::string queue = name.substr(0, name.find('/'));  // without its instance
  const ProgramRun run = system.programs->run_program({"lpstat", "-r", "-a", queue}, scheduler_answer_milliseconds);
  if (run.error != 0 || run.status < 0) return program_failed(system, run, "lpstat");
  if (has_line(run.output, not_running)) return scheduler_not_running();
  if (run.status != 0) return program_failed(system, run, "lpstat");
  const std::vector<std::string> lines = lines_of(run.output);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // lpstat names the queue as it is spelt, not as it was asked for.
    const std::string_view line = lines[i];
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || !same_queue_name(line.substr(0, blank), queue)) continue;
    const std::string_view state = line.substr(blank);
    if (state.starts_with(" accepting requests")) return std::nullopt;
    if (state.starts_with(" not accepting requests")) {
      // The reason follows on a line of its own, behind a tab.
      std::string reason = i + 1 < lines.size() ? lines[i + 1] : std::string();
      reason.erase(0, reason.find_first_not_of(" \t"));
      if (reason.empty()) reason = std::string(line.substr(0, blank)) + " is not accepting jobs";
      return PrintJobRefusal{FailureNumber::open_failure, std::move(reason)};
    }
  }
  return PrintJobRefusal{FailureNumber::open_failure, "the printer or class " + queue + " does not exist"};
}

}  // namespace

void set_print_job_title(std::string title) { job_title = std::move(title); }

std::optional<PrintJobRefusal> PrintJob::open() {
  std::string name;
  if (auto refusal = find_destination(system_, name)) return refusal;
  if (auto refusal = check_accepting(system_, name)) return refusal;
  // Silent: lp's "request id is ..." would join the dialog's output.
  const PipedProgram started = system_.programs->start_piped_program(
      {"lp", "-s", "-d", name, "-t", job_title.empty() ? std::string(untitled_job) : job_title, "-o",
       "document-format=text/plain"});
  if (started.error == ENOENT) return not_installed("lp");
  if (started.error != 0)
    return PrintJobRefusal{FailureNumber::open_failure, system_.diagnostics->error_text(started.error)};
  pid_ = started.pid;
  input_fd_ = started.input_fd;
  errors_fd_ = started.errors_fd;
  conversion_ = system_.console->open_conversion(Charset::utf8);
  return std::nullopt;
}

std::string_view PrintJob::bytes_for_job(std::string_view bytes, std::string& converted) {
  has_records_ = true;
  if (conversion_ == nullptr || !conversion_->convert(bytes, converted)) return bytes;
  return converted;
}

void PrintJob::end_input() {
  // The end of lp's input is the end of the job: lp then hands it over.
  system_.files->close(input_fd_);
  input_fd_ = -1;
  awaits_handover_ = true;
}

std::optional<std::string> PrintJob::wait_for_handover(JobWait wait) {
  std::string errors;
  int status = system_.programs->wait_for_program(pid_, errors_fd_, job_finish_milliseconds, errors);
  // Ending lp would not keep the job from printing: lp may have put all of
  // it in the scheduler's socket already, which a stopped scheduler reads
  // once it goes on. So lp is waited for, and the wait is told, as long as
  // the run is the program's own; Ctrl+C ends it.
  if (status == ProgramRunner::program_still_running && wait == JobWait::until_handed_over) {
    write_all(*system_.files, Files::standard_error, still_waiting_for_lp);
    constexpr int an_hour = 3600 * 1000;
    while ((status = system_.programs->wait_for_program(pid_, errors_fd_, an_hour, errors)) ==
           ProgramRunner::program_still_running) {
    }
  }
  system_.files->close(errors_fd_);
  const bool had_records = has_records_;
  forget();
  if (status == 0 || !had_records) return std::nullopt;
  if (status == ProgramRunner::program_still_running) return std::string(lp_left_alone);
  std::string reason = complaint(errors, "lp");
  if (reason.empty() && status < 0) reason = "lp did not finish the print job";
  return reason;
}

void PrintJob::forget() {
  conversion_.reset();
  pid_ = input_fd_ = errors_fd_ = -1;
  has_records_ = false;
  awaits_handover_ = false;
}

}  // namespace textio
