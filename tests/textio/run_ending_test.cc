#include "textio/run_ending.h"

#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"
#include "textio/failure_report.h"
#include "textio/output_units.h"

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

TEST(ReportLine, EndOfInputAtTheOutputMenu) {
  EXPECT_EQ(report_line("vaptab", FailureNumber::end_of_file, -4, "CONIN$"),
            "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n");
}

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
  const std::string header =
      "Image              PC        Routine            Line        Source             \r\n";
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

TEST(Endings, MathFailureReportsThenClosesWithStatusThree) {
  FakeRun run;
  run.platform().frames = {{"vaptab", 0x10, "props::saturation_pressure", 40, "saturation_pressure.cc"}};
  const auto status = run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "row");
    report_math_failure("log", MathFailureKind::singularity);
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
  EXPECT_EQ(run.platform().errors, c.report);  // no traceback table
  EXPECT_EQ(run.platform().output, "title\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Events, ControlEvents,
    ::testing::Values(
        EventCase{"interrupt", ControlEvent::interrupt, 130,
                  "vaptab: error (200): program aborting due to control-C event\r\n"},
        EventCase{"break", ControlEvent::break_key, 1,
                  "vaptab: error (200): program aborting due to control-BREAK event\r\n"},
        EventCase{"window_closed", ControlEvent::close_window, 2,
                  "vaptab: error (200): program aborting due to window-CLOSE event\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Endings, ASecondEndingWaitsForTheFirst) {
  FakeRun run;
  run.run([] { stop_run(); });
  EXPECT_THROW(end_on_control_event(ControlEvent::interrupt), testing_support::ThreadParked);
}

}  // namespace
}  // namespace textio
