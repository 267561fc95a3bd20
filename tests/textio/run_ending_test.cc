#include "textio/run_ending.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "tests/support/fake_platform.h"
#include "textio/failure_report.h"
#include "textio/keyboard_input.h"
#include "textio/output_statements.h"

namespace textio {
namespace {

using testing_support::FakeRun;

TEST(FailureCodes, SevereAndErrorCodesAndTheirWords) {
  EXPECT_EQ(failure_code(FailureNumber::end_of_file), 3221225496u);  // 0xC0000000 + 24
  EXPECT_EQ(failure_code(FailureNumber::control_event), 0x80000000u + 200);
  EXPECT_EQ(severity_word(0xC0000000u + 24), "severe");
  EXPECT_EQ(severity_word(0x80000000u + 200), "error");
  EXPECT_EQ(severity_word(0x40000000u + 1), "info");
  // Linux keeps the low eight bits of an exit status: the message number.
  EXPECT_EQ(failure_code(FailureNumber::end_of_file) & 0xFF, 24u);
  EXPECT_EQ(failure_code(FailureNumber::input_conversion) & 0xFF, 64u);
}

// Every number of the catalogue with the exact line its report shows,
// written out, so that a changed catalogue text fails here.
struct ReportLineCase {
  FailureNumber number;
  int unit;
  const char* name;
  const char* line;
};

class EveryCatalogueNumber : public ::testing::TestWithParam<ReportLineCase> {};

TEST_P(EveryCatalogueNumber, GivesItsReportLine) {
  const ReportLineCase& c = GetParam();
  EXPECT_EQ(report_line("vaptab", c.number, c.unit, c.name), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ReportLine, EveryCatalogueNumber,
    ::testing::Values(
        ReportLineCase{FailureNumber::access_denied, 6, "/t/VAPTABV30.DOC",
                       "vaptab: severe (9): permission to access file denied, unit 6, file /t/VAPTABV30.DOC\r\n"},
        ReportLineCase{FailureNumber::end_of_file, -4, "CONIN$",
                       "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"},
        ReportLineCase{FailureNumber::close_error, 0, "CON", "vaptab: severe (28): CLOSE error, unit 0, file CON\r\n"},
        ReportLineCase{FailureNumber::file_not_found, 6, "PRN", "vaptab: severe (29): file not found, unit 6, file PRN\r\n"},
        ReportLineCase{FailureNumber::open_failure, 6, "/t/VAPTABV30.DOC",
                       "vaptab: severe (30): open failure, unit 6, file /t/VAPTABV30.DOC\r\n"},
        ReportLineCase{FailureNumber::write_error, -1, "CONOUT$",
                       "vaptab: severe (38): error during write, unit -1, file CONOUT$\r\n"},
        ReportLineCase{FailureNumber::read_error, -4, "CONIN$",
                       "vaptab: severe (39): error during read, unit -4, file CONIN$\r\n"},
        ReportLineCase{FailureNumber::no_such_device, 6, "PRN", "vaptab: severe (42): no such device, unit 6, file PRN\r\n"},
        ReportLineCase{FailureNumber::file_name_error, 6, "/t/x",
                       "vaptab: severe (43): file name specification error, unit 6, file /t/x\r\n"},
        ReportLineCase{FailureNumber::write_to_read_only, 6, "/t/VAPTABV30.DOC",
                       "vaptab: severe (47): write to READONLY file, unit 6, file /t/VAPTABV30.DOC\r\n"},
        ReportLineCase{FailureNumber::input_conversion, -4, "CONIN$",
                       "vaptab: severe (64): input conversion error, unit -4, file CONIN$\r\n"}));
// clang-format on

TEST(ReportLine, ControlEventAndMathFailure) {
  EXPECT_EQ(control_event_line("vaptab", "control-C"),
            "vaptab: error (200): program aborting due to control-C event\r\n");
  EXPECT_EQ(math_failure_lines("log", MathFailureKind::singularity),
            "\r\nrun-time error M6202: MATH\r\n- log: SING error\r\n");
}

TEST(TracebackTable, HeaderAndFrameColumns) {
  const std::vector<CallFrame> frames = {
      {"vaptab", 0x1A2B, "main", 12, "main.cc"},
      {"", 0, "", 0, ""},
  };
  const std::string header = "Image              PC        Routine            Line        Source             \r\n";
  const std::string first = "vaptab             00001A2B  main                       12  main.cc\r\n";
  const std::string second = "Unknown            Unknown   Unknown               Unknown  Unknown\r\n";
  EXPECT_EQ(traceback_table(frames), header + first + second);
}

TEST(TracebackTable, ListsAtMostTwentyFrames) {
  std::vector<CallFrame> frames(25, CallFrame{"img", 1, "f", 1, "s.cc"});
  const std::string table = traceback_table(frames);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 21);
}

TEST(Endings, StopClosesEveryUnitAndEndsWithZero) {
  FakeRun run;
  const auto status = run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "last");
    stop_run();
  });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0u);
  EXPECT_EQ(run.platform().output, "last\r\n");
  EXPECT_TRUE(run.platform().errors.empty());
}

// The standard output is closed at the normal end, after the units: an
// error that its file system reports only then is the refused write of the
// last unit that wrote there, with the system's words and status 38.
struct StandardOutputCloseCase {
  const char* name;
  bool result_on_console;  // the table went to the console through unit 6
  int close_error;
  std::uint32_t status;
  std::string report;
};

class ClosingTheStandardOutput : public ::testing::TestWithParam<StandardOutputCloseCase> {};

TEST_P(ClosingTheStandardOutput, EndsTheNormalEnd) {
  const StandardOutputCloseCase& c = GetParam();
  FakeRun run;
  run.platform().standard_output_close_error = c.close_error;
  const auto status = run.run([&] {
    connect_unit(console_unit(), "CON");
    if (c.result_on_console) connect_unit(result_unit(), "CON");
    write_list_form(c.result_on_console ? result_unit() : console_unit(), "last");
    stop_run();
  });
  EXPECT_TRUE(run.platform().standard_output_closed);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(run.platform().output, "last\r\n");  // the owed LF before the close
  EXPECT_EQ(run.platform().errors.substr(0, run.platform().errors.find("Image")), c.report);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ClosingTheStandardOutput,
    ::testing::Values(
        StandardOutputCloseCase{"closed", false, 0, 0, ""},
        StandardOutputCloseCase{"refused_after_the_dialog", false, EIO, 0xC0000000u + 38,
                                "vaptab: " + std::string(std::strerror(EIO)) +
                                    "\r\nvaptab: severe (38): error during write, unit 0, file CON\r\n"},
        StandardOutputCloseCase{"refused_after_the_table", true, EDQUOT, 0xC0000000u + 38,
                                "vaptab: " + std::string(std::strerror(EDQUOT)) +
                                    "\r\nvaptab: severe (38): error during write, unit 6, file CON\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Endings, MathFailureReportsThenClosesWithStatusThree) {
  FakeRun run;
  run.platform().frames = {{"vaptab", 0x10, "props::saturation_pressure", 40, "saturation_pressure.cc"}};
  const auto status = run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "row");
    report_math_failure("log", MathFailureKind::singularity, nullptr);
  });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3u);
  EXPECT_EQ(run.platform().errors,
            "\r\nrun-time error M6202: MATH\r\n- log: SING error\r\n"
            "Image              PC        Routine            Line        Source             \r\n"
            "vaptab             00000010  props::saturation_pressure          40  saturation_pressure.cc\r\n");
  EXPECT_EQ(run.platform().output, "row\r\n");  // the owed LF after the report
}

struct EventCase {
  const char* name;
  ControlEvent event;
  std::uint32_t status;
  const char* report;
  bool terminated = false;  // ends as the request to end would have
};

class ControlEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ControlEvents, ReportCloseAndEndWithTheirStatus) {
  const EventCase& c = GetParam();
  FakeRun run;
  run.platform().next_event = c.event;
  run.platform().frames = {{"vaptab", 0x10, "main", 1, "main.cc"}};
  run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "title");
    install_control_event_handler();
  });
  ASSERT_NE(run.platform().started_thread, nullptr);
  const auto status = run.run([&] { run.platform().started_thread(); });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, c.status);
  EXPECT_EQ(run.platform().exited_as_terminated, c.terminated);
  EXPECT_EQ(run.platform().errors, c.report);  // no traceback table
  EXPECT_EQ(run.platform().output, "title\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Events, ControlEvents,
    ::testing::Values(
        EventCase{"interrupt", ControlEvent::interrupt, 130,
                  "vaptab: error (200): program aborting due to control-C event\r\n"},
        EventCase{"break", ControlEvent::break_key, 1,
                  "vaptab: error (200): program aborting due to control-BREAK event\r\n"},
        EventCase{"window_closed", ControlEvent::close_window, 2,
                  "vaptab: error (200): program aborting due to window-CLOSE event\r\n"},
        // The request to end has no report; its LF owed is written all the same.
        EventCase{"terminate", ControlEvent::terminate, testing_support::FakePlatform::terminated_status, "", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Ctrl+C ends with the status that the system's shells show for an
// interrupted command: Windows' STATUS_CONTROL_C_EXIT there.
TEST(ControlEvents, AnInterruptEndsWithThePlatformsInterruptedStatus) {
  FakeRun run;
  run.platform().ctrl_c_status = 0xC000013Au;
  run.platform().next_event = ControlEvent::interrupt;
  run.run([] { install_control_event_handler(); });
  ASSERT_NE(run.platform().started_thread, nullptr);
  const auto status = run.run([&] { run.platform().started_thread(); });
  EXPECT_EQ(status, 0xC000013Au);
  EXPECT_EQ(run.platform().errors, "vaptab: error (200): program aborting due to control-C event\r\n");
}

// A record that the program's thread is writing when the event comes is
// let finish; its destination is then closed as an idle one, with the LF
// that it owes.
TEST(ControlEventEnding, ADestinationBusyForAMomentIsClosedWithItsOwedLineFeed) {
  FakeRun run;
  run.platform().next_event = ControlEvent::interrupt;
  run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "title");
    install_control_event_handler();
  });
  // The program's thread is inside a record; it ends the record 20 ms on.
  LineState& console = *destinations()[0];
  ASSERT_TRUE(console.lock.try_take());
  run.platform().after_sleep = [&](int sleeps) {
    if (sleeps == 20) console.lock.release();
  };
  const auto status = run.run([&] { run.platform().started_thread(); });
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(run.platform().output, "title\r\n");
}

TEST(Endings, ASecondEndingWaitsForTheFirst) {
  FakeRun run;
  run.run([] { stop_run(); });
  EXPECT_THROW(end_on_control_event(ControlEvent::interrupt), testing_support::ThreadParked);
}

// A console or keyboard failure that comes with a control event: the event
// ends the run, and the failing statement waits for that ending.
struct TakeOverCase {
  const char* name;
  bool keyboard;                          // the failure is a read; otherwise a console write
  int error;                              // errno of the failure (0: the end of input)
  bool terminal_gone;                     // the terminal says it has hung up
  bool event_pending;                     // an event is there at once
  std::optional<int> event_after_sleeps;  // or arrives during this wait (after so many naps)
  bool event_ending;                      // otherwise the failure's own ending
  int waited_milliseconds;                // how long the failing statement waited before the outcome
};

void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class ConsoleFailureWithAnEvent : public ::testing::TestWithParam<TakeOverCase> {};

TEST_P(ConsoleFailureWithAnEvent, LetsTheEventEndTheRun) {
  const TakeOverCase& c = GetParam();
  FakeRun run;
  testing_support::FakePlatform& fake = run.platform();
  fake.terminal_gone = c.terminal_gone;
  fake.event_pending = c.event_pending;
  fake.event_pending_after_sleeps = c.event_after_sleeps;
  if (c.keyboard) {
    fake.input_error = c.error != 0 ? std::optional<int>(c.error) : std::nullopt;
  } else {
    fake.write_failure = testing_support::FakePlatform::WriteFailure{1, 0, c.error};
  }
  bool parked = false;
  const auto status = run.run([&] {
    try {
      connect_unit(console_unit(), "CON");
      if (c.keyboard) {
        read_line_with_no_items();
      } else {
        write_list_form(console_unit(), "title");
      }
    } catch (const testing_support::ThreadParked&) {
      parked = true;
    }
  });
  EXPECT_EQ(parked, c.event_ending);
  EXPECT_EQ(status.has_value(), !c.event_ending);
  EXPECT_NEAR(fake.slept_milliseconds, c.waited_milliseconds, 5);
  if (c.event_ending) {
    EXPECT_EQ(fake.errors, "");  // the event's thread reports
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Failures, ConsoleFailureWithAnEvent,
    ::testing::Values(
        // A reader that died of the same Ctrl+C: the event is already there,
        // or still on its way; a reader that merely stopped is waited for
        // only about 20 ms.
        TakeOverCase{"broken_pipe_with_event", false, EPIPE, false, true, std::nullopt, true, 0},
        TakeOverCase{"broken_pipe_then_event", false, EPIPE, false, false, 2, true, 10},
        TakeOverCase{"broken_pipe_alone", false, EPIPE, false, false, std::nullopt, false, 20},
        // EIO from a terminal that went away: its hang-up follows shortly.
        TakeOverCase{"write_eio_then_hang_up", false, EIO, false, false, 3, true, 15},
        TakeOverCase{"read_eio_then_hang_up", true, EIO, false, false, 10, true, 50},
        // The end of input from a terminal that hung up is such a sign too;
        // from one that did not, it is the end of input at once.
        TakeOverCase{"end_of_input_hung_up_then_hang_up", true, 0, true, false, 1, true, 5},
        TakeOverCase{"end_of_input_on_a_live_input", true, 0, false, false, 1, false, 0},
        // No hang-up comes: after about 200 ms the failure ends the run.
        TakeOverCase{"write_eio_alone", false, EIO, false, false, std::nullopt, false, 200}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ControlEventEnding, AConsoleThatFailsAtCloseLeavesTheEventsEnding) {
  FakeRun run;
  run.platform().next_event = ControlEvent::close_window;
  run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "title");
    install_control_event_handler();
  });
  // The terminal has gone: the LF the close owes is refused.
  run.platform().write_failure = testing_support::FakePlatform::WriteFailure{1, 0, EIO};
  const auto status = run.run([&] { run.platform().started_thread(); });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 2u);
  EXPECT_EQ(run.platform().errors, "vaptab: error (200): program aborting due to window-CLOSE event\r\n");
}

// Without a thread, or without the descriptor the thread would wait on,
// the run goes on and the signals keep their default actions; no thread
// is left waiting for an event that cannot arrive.
TEST(ControlEventEnding, WithoutAThreadTheSignalsKeepTheirDefaultActions) {
  for (const bool no_descriptor : {false, true}) {
    SCOPED_TRACE(no_descriptor ? "no descriptor" : "no thread");
    FakeRun run;
    run.platform().thread_start_fails = !no_descriptor;
    run.platform().control_events_unavailable = no_descriptor;
    const auto status = run.run([] { install_control_event_handler(); });
    EXPECT_FALSE(status);  // the run goes on
    EXPECT_TRUE(run.platform().control_signals_released);
    EXPECT_EQ(run.platform().started_thread, nullptr);
  }
}

}  // namespace
}  // namespace textio

namespace textio {
namespace {

// A table read by another program: a reader that goes away ends the run
// quietly with 141, also when the only write it refuses is the line feed
// that the close owes after the last record.
struct ReaderGoneCase {
  const char* name;
  std::size_t taken;  // bytes of standard output written before the refusal
  std::string output;
};
void PrintTo(const ReaderGoneCase& c, std::ostream* os) { *os << c.name; }

class ReaderGoes : public ::testing::TestWithParam<ReaderGoneCase> {};

TEST_P(ReaderGoes, EndsTheRunQuietlyWith141) {
  const ReaderGoneCase& c = GetParam();
  FakeRun run;
  run.platform().write_failure = testing_support::FakePlatform::WriteFailure{1, c.taken, EPIPE};
  const auto status = run.run([] {
    connect_unit(console_unit(), "CON", ConnectOptions{.gathers = true});
    end_quietly_when_reader_goes();
    write_list_form(console_unit(), "T");
    write_list_form(console_unit(), "R");
    stop_run();
  });
  EXPECT_EQ(status, exit_reader_gone);
  EXPECT_EQ(run.platform().errors, "");
  EXPECT_EQ(run.platform().output, c.output);
}

// "T" CR, then LF "R" CR: five bytes of records, then the owed LF.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Writes, ReaderGoes,
    ::testing::Values(ReaderGoneCase{"at_the_owed_line_feed", 5, "T\r\nR\r"},
                      ReaderGoneCase{"at_the_records", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace textio
