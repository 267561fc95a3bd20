// The print job where there is no /dev/lp0, on a FakePlatform handed to it
// (none installed): the CUPS destination found as lp finds it, the job
// refused as CUPS says, its records in UTF-8, and what lp's end makes of
// the job. The job through the printer unit is printer_unit_test's.
#include "textio/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/scripted_cups.h"

namespace textio {
namespace {

using testing_support::accepting_query;
using testing_support::answered;
using testing_support::default_query;
using testing_support::FakePlatform;
using testing_support::job_start;
using testing_support::scheduler_with_default;
using testing_support::sjis_ondo;
using testing_support::utf8_ondo;

// The space after "lp" matters: a command line beginning with "lpstat" does not count as a start
// of lp.
bool started_lp(const FakePlatform& p) {
  return std::any_of(p.started.begin(), p.started.end(), [](const std::string& s) { return s.starts_with("lp "); });
}

// The platform is declared before the job because members are built in that order and the job is
// constructed on it; destruction runs the other way, so the job never outlives its platform.
class TitledJob : public testing::Test {
 protected:
  void SetUp() override { set_print_job_title("vaptab 0-370"); }
  // Runs even when an ASSERT has left the body early, so a job that was opened and never waited
  // for is dropped here before the members go.
  void TearDown() override { job.forget(); }
  FakePlatform p;
  PrintJob job{p};
};

// One row per way that open() can refuse. The arrange step runs before open(), on a platform where
// nothing is scripted yet.
struct RefusalCase {
  // Becomes part of the test's name, so it must be unique within the table and made of letters and
  // digits only.
  const char* name;
  std::function<void(FakePlatform&)> arrange;
  FailureNumber number;
  std::string reason;     // the system text line's words
  bool tries_lp = false;  // the scheduler took the job: lp's start is what failed
};
// GoogleTest finds this overload by argument lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PrintJobRefused : public TitledJob, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PrintJobRefused, WithoutADestinationOrLpSaysWhy) {
  const RefusalCase& c = GetParam();
  c.arrange(p);
  const std::optional<PrintJobRefusal> refusal = job.open();
  // An empty optional means that the job was opened. The check is fatal because the next lines
  // dereference the refusal.
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->number, c.number);
  EXPECT_EQ(refusal->reason, c.reason);
  // Compared both ways: rows with false prove that lp was never tried, and rows with true show
  // that a failed start is still recorded among the started commands.
  EXPECT_EQ(started_lp(p), c.tries_lp);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NoDeviceAndNoJob, PrintJobRefused,
    testing::Values(
        RefusalCase{"CupsNotInstalled", [](FakePlatform&) {}, FailureNumber::file_not_found,
                    "CUPS is not installed (no lpstat)"},
        RefusalCase{"NoScheduler",
                    [](FakePlatform& p) { p.programs[default_query] = answered("scheduler is not running\n"); },
                    FailureNumber::file_not_found, "scheduler is not running"},
        RefusalCase{"NoSchedulerForTheNamedPrinter",
                    [](FakePlatform& p) {
                      // Only the query about PDF is scripted, not the one for the default, so the
                      // expected words have to come from the named printer's answer.
                      p.environment["PRINTER"] = "PDF";
                      p.programs[accepting_query("PDF")] = answered("scheduler is not running\n");
                    },
                    FailureNumber::file_not_found, "scheduler is not running"},
        RefusalCase{"SchedulerSilent",
                    [](FakePlatform& p) { p.programs[default_query] = ProgramRun{0, -1, "", ""}; },
                    FailureNumber::file_not_found, "the CUPS scheduler did not answer"},
        RefusalCase{"NoDefault",
                    [](FakePlatform& p) {
                      // The scheduler runs but names no destination, which counts as file not
                      // found, not as an open failure.
                      p.programs[default_query] = answered("scheduler is running\nno system default destination\n");
                    },
                    FailureNumber::file_not_found, "no default printer"},
        RefusalCase{"RejectingJobs",
                    [](FakePlatform& p) {
                      scheduler_with_default(p);
                      // Set after the helper so that this answer is the one that stands for PDF.
                      // The reason expected is the indented second line without its tab, not the
                      // "not accepting" line.
                      p.programs[accepting_query("PDF")] =
                          answered("scheduler is running\nPDF not accepting requests since Sun Dec 20 -\n\tout of paper\n");
                    },
                    FailureNumber::open_failure, "out of paper"},
        RefusalCase{"NoSuchDestination",
                    [](FakePlatform& p) {
                      p.environment["LPDEST"] = "nosuch";
                      // Here the words come from the program's error text, with the "lpstat: "
                      // prefix and the line end removed, although its normal output reports a
                      // running scheduler.
                      p.programs[accepting_query("nosuch")] =
                          ProgramRun{0, 1, "scheduler is running\n", "lpstat: Invalid destination name in list \"nosuch\".\n"};
                    },
                    FailureNumber::open_failure, "Invalid destination name in list \"nosuch\"."},
        RefusalCase{"LpNotInstalled",
                    [](FakePlatform& p) {
                      scheduler_with_default(p);
                      // ENOENT gets a sentence of its own and file not found; the EAGAIN row below
                      // gets the system's text for the error and open failure.
                      p.piped_start_error = ENOENT;
                    },
                    FailureNumber::file_not_found, "CUPS is not installed (no lp)", true},
        RefusalCase{"LpCannotBeStarted",
                    [](FakePlatform& p) {
                      scheduler_with_default(p);
                      p.piped_start_error = EAGAIN;
                    },
                    FailureNumber::open_failure, "Resource temporarily unavailable", true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
// clang-format on

struct DestinationCase {
  const char* name;
  // An empty string here or in the printer field leaves that environment variable unset.
  const char* lpdest;
  const char* printer;
  const char* default_destination;
  const char* destination;  // given to lp
  // Differs from the destination only for an instance: with "PDF/draft", lp is given the whole
  // name while the query asks about "PDF".
  const char* queue;        // asked whether it takes jobs
};
void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class PrintJobDestination : public TitledJob, public testing::WithParamInterface<DestinationCase> {};

TEST_P(PrintJobDestination, IsTheOneLpWouldUse) {
  const DestinationCase& c = GetParam();
  if (*c.lpdest != '\0') p.environment["LPDEST"] = c.lpdest;
  if (*c.printer != '\0') p.environment["PRINTER"] = c.printer;
  // Scripted in every row, so where LPDEST or PRINTER is set the default is there to be found and
  // must lose to it.
  p.programs[default_query] =
      answered(std::string("scheduler is running\nsystem default destination: ") + c.default_destination + "\n");
  p.programs[accepting_query(c.queue)] =
      answered(std::string("scheduler is running\n") + c.queue + " accepting requests since Sun Dec 20\n");
  EXPECT_FALSE(job.open());
  // Fatal, since back() on an empty vector is undefined.
  ASSERT_FALSE(p.started.empty());
  EXPECT_EQ(p.started.back(), job_start(c.destination));
  EXPECT_EQ(job.fd(), p.piped_input_fd);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lookup, PrintJobDestination,
    testing::Values(DestinationCase{"LpdestFirst", "office", "home", "PDF", "office", "office"},
                    DestinationCase{"ThenPrinter", "", "home", "PDF", "home", "home"},
                    DestinationCase{"ThenTheDefault", "", "", "PDF", "PDF", "PDF"},
                    DestinationCase{"AnInstanceOfAQueue", "", "", "PDF/draft", "PDF/draft", "PDF"}),
    [](const testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TitledJob, TakesItsRecordsInUtf8) {
  scheduler_with_default(p);
  ASSERT_FALSE(job.open());
  std::string converted;
  EXPECT_EQ(job.bytes_for_job(sjis_ondo, converted), utf8_ondo);
  // ASCII reads the same in both encodings. Reusing the buffer also shows that nothing of the
  // first record leaks into the second.
  EXPECT_EQ(job.bytes_for_job("100.000", converted), "100.000");
}

// What lp's end makes of a job with records or without, waited for as the
// case says: nullopt where lp handed it over (or dropped an empty one),
// else the words of the close error.
struct HandoverCase {
  const char* name;
  bool has_records;
  std::function<void(FakePlatform&)> lp_ends;
  JobWait wait;
  // An empty string is not the same as nullopt: it is a failure for which lp gave no words, as in
  // LpFailsSilently.
  std::optional<std::string> reason;
  int waits;           // for lp
  std::string errors;  // told on standard error meanwhile
};
void PrintTo(const HandoverCase& c, std::ostream* os) { *os << c.name; }

class PrintJobHandover : public TitledJob, public testing::WithParamInterface<HandoverCase> {};

TEST_P(PrintJobHandover, EndsTheInputAndWaitsForLp) {
  const HandoverCase& c = GetParam();
  scheduler_with_default(p);
  c.lp_ends(p);
  ASSERT_FALSE(job.open());
  std::string converted;
  // The result is dropped and nothing is written to lp; this call is the only sign of a record
  // that the job gets here.
  if (c.has_records) job.bytes_for_job("T", converted);
  // Must come before the wait: lp reads its standard input to the end, so with the input open it
  // would not finish.
  job.end_input();
  EXPECT_TRUE(job.awaits_handover());
  EXPECT_EQ(job.wait_for_handover(c.wait), c.reason);
  // Holds for every row, including the one where the limit passes with lp still running: one call
  // to wait settles the job.
  EXPECT_FALSE(job.awaits_handover());
  EXPECT_EQ(p.piped_waits, c.waits);
  EXPECT_EQ(p.errors, c.errors);
  // lp was waited for with its input ended, and nothing of the job is left open.
  ASSERT_TRUE(p.closed_before_wait);
  // The list as it stood when lp was waited for: the error stream is not in it yet, so lp's
  // complaint can still be read.
  EXPECT_EQ(*p.closed_before_wait, std::vector<std::string>{FakePlatform::piped_input});
  // Afterwards both ends are closed, once each, the input first.
  EXPECT_EQ(p.closed,
            (std::vector<std::string>{FakePlatform::piped_input, std::string(FakePlatform::piped_input) + " errors"}));
}

const std::string still_waiting =
    "vaptab: lp has not handed the print job over within 20 s; waiting for it (a stopped scheduler?)\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Job, PrintJobHandover,
    testing::Values(
        HandoverCase{"HandedOver", true, [](FakePlatform&) {}, JobWait::until_handed_over, std::nullopt, 1, ""},
        HandoverCase{"LpFails", true,
                     [](FakePlatform& p) {
                       // Status 1 with a complaint: the reason is that line without "lp: " and the
                       // line end.
                       p.piped_status = 1;
                       p.piped_errors = "lp: Error - unable to queue from stdin - Internal Server Error.\n";
                     },
                     JobWait::until_handed_over, "Error - unable to queue from stdin - Internal Server Error.", 1, ""},
        HandoverCase{"LpFailsSilently", true, [](FakePlatform& p) { p.piped_status = 1; },
                     JobWait::until_handed_over, "", 1, ""},
        HandoverCase{"LpEndedBySignal", true, [](FakePlatform& p) { p.piped_status = -1; },
                     JobWait::until_handed_over, "lp did not finish the print job", 1, ""},
        HandoverCase{"EmptyJobDropped", false,
                     [](FakePlatform& p) {
                       // The same status 1 as in LpFails, but with no record given the complaint
                       // is swallowed and the handover counts as good.
                       p.piped_status = 1;
                       p.piped_errors = "lp: No file in print request.\n";
                     },
                     JobWait::until_handed_over, std::nullopt, 1, ""},
        // Not given up on: the wait is told once, and lp waited for until it ends.
        HandoverCase{"SlowerThanTwentySeconds", true,
                     [](FakePlatform& p) {
                       // The first two waits find lp running and the third finds it ended, hence 3
                       // waits but a single notice.
                       p.piped_statuses = {ProgramRunner::program_still_running, ProgramRunner::program_still_running};
                     },
                     JobWait::until_handed_over, std::nullopt, 3, still_waiting},
        HandoverCase{"SlowerThanTheLimit", true,
                     [](FakePlatform& p) { p.piped_statuses = {ProgramRunner::program_still_running}; },
                     JobWait::at_most_the_limit,
                     "lp did not hand the print job over within 20 s; it goes on without the program, and may still "
                     "print", 1, ""}),
    [](const testing::TestParamInfo<HandoverCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace textio
