// The printer unit where there is no /dev/lp0: the print job through the
// units, from the connection's report to the job finished at close, and
// every ending on the way. The job's own choices are print_job_test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "tests/support/fake_platform.h"
#include "tests/support/scripted_cups.h"
#include "textio/output_statements.h"
#include "textio/output_units.h"
#include "textio/print_job.h"
#include "textio/run_ending.h"

namespace textio {
namespace {

using testing_support::accepting_query;
using testing_support::answered;
using testing_support::default_query;
using testing_support::FakePlatform;
using testing_support::FakeRun;
using testing_support::job_start;
using testing_support::scheduler_with_default;
using testing_support::sjis_ondo;
using testing_support::utf8_ondo;

constexpr std::uint32_t severe = 0xC0000000u;

// The report lines of standard error, the traceback tables left out.
std::string report_lines(const std::string& errors) {
  std::string lines;
  std::size_t start = 0;
  while (start < errors.size()) {
    const std::size_t end = errors.find('\n', start);
    const std::string line = errors.substr(start, end - start + 1);
    if (line.starts_with("vaptab: ")) lines += line;
    start = end == std::string::npos ? errors.size() : end + 1;
  }
  return lines;
}

// A job that CUPS refuses at the connection is the unit's failure, its
// reason the system text line, before the ready pause.
struct RefusalCase {
  const char* name;
  std::function<void(FakePlatform&)> arrange;
  FailureNumber number;
  std::string report;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PrinterConnection : public testing::TestWithParam<RefusalCase> {};

TEST_P(PrinterConnection, WithoutADestinationOrAJobEndsBeforeTheReadyPause) {
  const RefusalCase& c = GetParam();
  FakeRun run;
  c.arrange(run.platform());
  set_print_job_title("vaptab 0-370");
  const auto status = run.run([] { connect_unit(result_unit(), "PRN"); });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, severe + static_cast<std::uint32_t>(c.number));
  EXPECT_EQ(report_lines(run.platform().errors), c.report);
  EXPECT_FALSE(result_unit().connected());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NoDeviceAndNoJob, PrinterConnection,
    testing::Values(
        RefusalCase{"NoScheduler",
                    [](FakePlatform& p) { p.programs[default_query] = answered("scheduler is not running\n"); },
                    FailureNumber::file_not_found,
                    "vaptab: scheduler is not running\r\nvaptab: severe (29): file not found, unit 6, file PRN\r\n"},
        RefusalCase{"RejectingJobs",
                    [](FakePlatform& p) {
                      scheduler_with_default(p);
                      p.programs[accepting_query("PDF")] =
                          answered("scheduler is running\nPDF not accepting requests since Sun Dec 20 -\n\tout of paper\n");
                    },
                    FailureNumber::open_failure,
                    "vaptab: out of paper\r\nvaptab: severe (30): open failure, unit 6, file PRN\r\n"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
// clang-format on

// A job on the default destination that the case lets go wrong after the
// connection; the body writes the table's records.
struct JobCase {
  const char* name;
  std::function<void(FakePlatform&)> after_connection;
  std::uint32_t status;
  std::string report;
  std::string job;  // the bytes lp received
};
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class PrintJobEnding : public testing::TestWithParam<JobCase> {};

TEST_P(PrintJobEnding, HandsTheRecordsToLpAndWaitsForItAtClose) {
  const JobCase& c = GetParam();
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  set_print_job_title("vaptab 0-370");
  const auto status = run.run([&] {
    connect_unit(result_unit(), "PRN");
    c.after_connection(p);
    write_list_form(result_unit(), sjis_ondo);
    // Each record reaches lp as it is written, not at the end.
    EXPECT_EQ(p.files[FakePlatform::piped_input], utf8_ondo + "\r");
    write_list_form(result_unit(), "100.000");
    stop_run();
  });
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(report_lines(p.errors), c.report);
  EXPECT_EQ(p.files[FakePlatform::piped_input], c.job);
  EXPECT_EQ(p.started.back(), job_start("PDF"));
}

const std::string whole_job = utf8_ondo + "\r\n100.000\r\n";

// Where lp is waited for, its input has ended: the job is finished.
void finished_job(const FakePlatform& p) {
  ASSERT_TRUE(p.closed_before_wait);
  EXPECT_NE(std::find(p.closed_before_wait->begin(), p.closed_before_wait->end(), FakePlatform::piped_input),
            p.closed_before_wait->end());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Job, PrintJobEnding,
    testing::Values(
        JobCase{"Finished", [](FakePlatform&) {}, 0, "", whole_job},
        // lp went with the scheduler: the second record meets a broken pipe,
        // and so does the line feed that the close owes.
        JobCase{"RecordRefused",
                [](FakePlatform& p) { p.write_failure = FakePlatform::WriteFailure{p.piped_input_fd, 7, EPIPE}; },
                severe + 28,
                "vaptab: Broken pipe\r\nvaptab: severe (38): error during write, unit 6, file PRN\r\n"
                "vaptab: severe (28): CLOSE error, unit 6, file PRN\r\n",
                utf8_ondo + "\r"},
        JobCase{"LpFailsAtClose",
                [](FakePlatform& p) {
                  p.piped_status = 1;
                  p.piped_errors = "lp: Error - unable to queue from stdin - Internal Server Error.\n";
                },
                severe + 28,
                "vaptab: Error - unable to queue from stdin - Internal Server Error.\r\n"
                "vaptab: severe (28): CLOSE error, unit 6, file PRN\r\n",
                whole_job},
        JobCase{"LpEndedBySignal", [](FakePlatform& p) { p.piped_status = -1; }, severe + 28,
                "vaptab: lp did not finish the print job\r\nvaptab: severe (28): CLOSE error, unit 6, file PRN\r\n",
                whole_job},
        // Not given up on: a job given up on could still print. The wait is
        // told once, and the run ends as lp does.
        JobCase{"LpSlowerThanTwentySeconds",
                [](FakePlatform& p) {
                  p.piped_statuses = {ProgramRunner::program_still_running, ProgramRunner::program_still_running};
                },
                0, "vaptab: lp has not handed the print job over within 20 s; waiting for it (a stopped scheduler?)\r\n",
                whole_job}),
    [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(PrintJob, IsFinishedAtTheCloseOfAFinishedTable) {
  FakeRun run;
  scheduler_with_default(run.platform());
  run.run([] {
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), "T");
    stop_run();
  });
  finished_job(run.platform());
}

// Ending on a control event, the run waits for lp no longer than 20 s, and
// says that lp goes on alone.
TEST(PrintJob, AnInterruptMidTableWaitsForLpTwentySecondsAtMost) {
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.piped_statuses = {ProgramRunner::program_still_running};
  p.piped_status = 0;  // what a second wait would give
  p.next_event = ControlEvent::interrupt;
  run.run([] {
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), sjis_ondo);
    install_control_event_handler();
  });
  ASSERT_NE(p.started_thread, nullptr);
  const auto status = run.run([&] { p.started_thread(); });
  EXPECT_EQ(status, severe + 28);
  EXPECT_EQ(p.piped_waits, 1);
  EXPECT_EQ(report_lines(p.errors),
            "vaptab: error (200): program aborting due to control-C event\r\n"
            "vaptab: lp did not hand the print job over within 20 s; it goes on without the program, and may still "
            "print\r\nvaptab: severe (28): CLOSE error, unit 6, file PRN\r\n");
}

TEST(PrintJob, AnInterruptMidTableFinishesTheJobWithTheRowsSoFar) {
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.next_event = ControlEvent::interrupt;
  run.run([] {
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), sjis_ondo);
    install_control_event_handler();
  });
  ASSERT_NE(p.started_thread, nullptr);
  const auto status = run.run([&] { p.started_thread(); });
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(p.files[FakePlatform::piped_input], utf8_ondo + "\r\n");
  finished_job(p);
}

// A run that ends before the table's first record leaves lp an empty job,
// which lp drops with a complaint: the run ends as it would have anyway.
struct EmptyJobCase {
  const char* name;
  bool interrupted;  // by Ctrl+C at the ready pause; else the run stops
  std::uint32_t status;
};
void PrintTo(const EmptyJobCase& c, std::ostream* os) { *os << c.name; }

class EmptyPrintJob : public testing::TestWithParam<EmptyJobCase> {};

TEST_P(EmptyPrintJob, ThatLpDropsLeavesTheEndingAsItIs) {
  const EmptyJobCase& c = GetParam();
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.piped_status = 1;
  p.piped_errors = "lp: No file in print request.\n";
  p.next_event = ControlEvent::interrupt;
  auto status = run.run([&] {
    connect_unit(result_unit(), "PRN");
    if (c.interrupted) {
      install_control_event_handler();
    } else {
      stop_run();
    }
  });
  if (c.interrupted) {
    ASSERT_NE(p.started_thread, nullptr);
    status = run.run([&] { p.started_thread(); });
  }
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(report_lines(p.errors).find("No file"), std::string::npos);
  finished_job(p);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(BeforeTheFirstRecord, EmptyPrintJob,
                         testing::Values(EmptyJobCase{"Stopped", false, 0}, EmptyJobCase{"Interrupted", true, 130}),
                         [](const testing::TestParamInfo<EmptyJobCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(PrintJob, APrinterDeviceIsUsedAsItIsAndNoJobIsStarted) {
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.files["/dev/lp0"] = "";
  const auto status = run.run([] {
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), sjis_ondo);
    stop_run();
  });
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(p.files["/dev/lp0"], sjis_ondo + "\r\n");  // Shift-JIS as written
  EXPECT_TRUE(p.started.empty());
}

TEST(PrintJob, ADeviceThatRefusesIsReportedAsBeforeWithoutAJob) {
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.open_errors["/dev/lp0"] = EACCES;
  const auto status = run.run([] { connect_unit(result_unit(), "PRN"); });
  EXPECT_EQ(status, severe + 9);
  EXPECT_TRUE(p.started.empty());
}

// Windows' printer: the device "PRN" alone. A missing one is 29, however a
// CUPS queue stands ready, and a present one takes the records unconverted.
TEST(PrintJob, WhereThePlatformHasNoJobsThePrinterIsItsDeviceOrNothing) {
  FakeRun run;
  FakePlatform& p = run.platform();
  scheduler_with_default(p);
  p.system_conventions.printer_device = "PRN";
  p.starts_programs = false;
  const auto missing = run.run([] { connect_unit(result_unit(), "PRN"); });
  EXPECT_EQ(missing, severe + 29);
  EXPECT_EQ(p.errors.substr(0, p.errors.find('\n') + 1), "vaptab: severe (29): file not found, unit 6, file PRN\r\n");
  EXPECT_TRUE(p.started.empty());

  FakeRun with_device;
  FakePlatform& q = with_device.platform();
  q.system_conventions = p.system_conventions;
  q.starts_programs = false;
  q.files["PRN"] = "";
  q.files["/dev/lp0"] = "";
  const auto status = with_device.run([] {
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), sjis_ondo);
    stop_run();
  });
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(q.files["PRN"], sjis_ondo + "\r\n");
  EXPECT_EQ(q.files["/dev/lp0"], "");
}

}  // namespace
}  // namespace textio
