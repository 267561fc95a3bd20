// The printer "PRN" where there is no printer device: a print job on the
// user's CUPS destination, the one that lp would use ($LPDEST, else
// $PRINTER, else the default). The job is opened at the connection
// through lp, which reads the records from a pipe as they are written,
// converted to UTF-8 for the queue's text filter, and finished at close.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textio/failure_catalogue.h"
#include "textio/platform.h"

namespace textio {

/// The job's title ("vaptab 0-370"); set before the printer is connected.
void set_print_job_title(std::string title);

/// Why no job was opened: 29 when there is no destination, 30 when CUPS
/// refuses it; `reason` says which, in CUPS's words where it gives some.
struct PrintJobRefusal {
  FailureNumber number;
  std::string reason;
};

/// How long a finishing job is waited for in silence, or at most when the
/// run is ending on a control event.
inline constexpr int job_finish_milliseconds = 20000;

/// How a finishing job is waited for.
enum class JobWait {
  /// Until lp has handed it over, however long that takes (a stopped
  /// scheduler): a job given up on could still print after the run said
  /// it did not. After job_finish_milliseconds the wait is told once on
  /// standard error.
  until_handed_over,
  /// For at most job_finish_milliseconds; lp is then left to go on alone.
  at_most_the_limit,
};
/// How long a question to the scheduler is waited for.
inline constexpr int scheduler_answer_milliseconds = 10000;

class PrintJob {
 public:
  /// A job whose programs (lpstat, lp) `system` runs, starts and waits for,
  /// and whose wait it tells on standard error: the platform in use for
  /// the program, a fake one in a test.
  explicit PrintJob(const Platform& system) : system_(system) {}

  /// Finds the destination, asks the scheduler whether it takes jobs and
  /// starts lp on it. Only here is anything of CUPS started.
  std::optional<PrintJobRefusal> open();
  /// The descriptor that takes the job's bytes.
  int fd() const { return input_fd_; }
  /// The bytes of a record for the queue, in UTF-8 (made in `converted`).
  std::string_view bytes_for_job(std::string_view bytes, std::string& converted);
  /// Ends the job's input: lp then hands the job over, and is waited for
  /// with wait_for_handover.
  void end_input();
  /// True between end_input and the end of wait_for_handover.
  bool awaits_handover() const { return awaits_handover_; }
  /// Waits for lp to hand the job over, as `wait` says: nullopt when it
  /// did, else lp's own words (possibly none), or that it was left to go
  /// on alone. A job that was given no record has nothing to print: lp
  /// drops it, and that is no failure (a run that ends before its first
  /// row ends as it would).
  std::optional<std::string> wait_for_handover(JobWait wait);
  /// Forgets the job without finishing it (tests only).
  void forget();

 private:
  Platform system_;
  int pid_ = -1;
  int input_fd_ = -1;
  int errors_fd_ = -1;
  std::unique_ptr<CharsetConversion> conversion_;
  bool has_records_ = false;
  bool awaits_handover_ = false;
};

}  // namespace textio
