// The text layer on real devices, files and signals, through a small driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/child_process.h"

namespace {

using testing_support::ChildOptions;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::run_child;
using testing_support::TemporaryDirectory;

ChildResult run_driver(const std::string& mode, ChildOptions options) {
  return run_child(TEXTIO_DRIVER, {mode}, options);
}

// The report line that follows the optional system text line.
std::string report_of(const ChildResult& result) { return result.errors.substr(0, result.errors.find("Image ")); }

TEST(RealConsole, RecordsAndTheOwedLfAtClose) {
  const ChildResult result = run_driver("console", {});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "title\r\nlast\r\n");
  EXPECT_EQ(result.errors, "");
}

// Every report line of standard error, traceback tables left out.
std::string report_lines(const ChildResult& result) {
  std::string lines;
  std::size_t start = 0;
  while (start < result.errors.size()) {
    const std::size_t end = result.errors.find('\n', start);
    const std::string line = result.errors.substr(start, end == std::string::npos ? end : end + 1 - start);
    if (line.rfind("vaptab: ", 0) == 0) lines += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

struct RefusingConsoleCase {
  const char* name;
  bool closed;  // otherwise /dev/full
  int error;
};

class RealConsoleRefuses : public testing::TestWithParam<RefusingConsoleCase> {};

// The first record is refused; the close still owes its LF, which is
// refused too: a close error follows the write error and sets the status.
TEST_P(RealConsoleRefuses, WithNumber38AndThenTheCloseError) {
  ChildOptions options;
  options.output_path = "/dev/full";
  options.start_without_output = GetParam().closed;
  const ChildResult result = run_driver("console", options);
  EXPECT_EQ(result.exit_status, 28);
  EXPECT_EQ(report_lines(result), "vaptab: " + std::string(std::strerror(GetParam().error)) +
                                      "\r\nvaptab: severe (38): error during write, unit 0, file CON\r\n"
                                      "vaptab: severe (28): CLOSE error, unit 0, file CON\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(StandardOutput, RealConsoleRefuses,
                         testing::Values(RefusingConsoleCase{"DevFull", false, ENOSPC},
                                         RefusingConsoleCase{"Closed", true, EBADF}),
                         [](const testing::TestParamInfo<RefusingConsoleCase>& info) { return info.param.name; });
// clang-format on

TEST(RealConsole, TheTracebackNamesTheFailingRoutine) {
  ChildOptions options;
  options.output_path = "/dev/full";
  const ChildResult result = run_driver("console", options);
  const auto table = result.errors.find("Image              PC        Routine            Line        Source");
  ASSERT_NE(table, std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("main", table), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("textio_driver.cc", table), std::string::npos) << result.errors;
}

TEST(RealKeyboard, ReadsAPipedAnswer) {
  ChildOptions options;
  options.script = testing_support::whole_input("  42\n");
  const ChildResult result = run_driver("read", options);
  EXPECT_EQ(result.exit_status, 0);
  // Nothing is owed after the prompt, and a pipe does not echo the answer.
  EXPECT_EQ(result.output, "title\r\nanswer: 42\r\n");
}

TEST(RealKeyboard, AClosedStandardInputIsTheEndOfInput) {
  ChildOptions options;
  options.script = testing_support::whole_input("");
  const ChildResult result = run_driver("read", options);
  EXPECT_EQ(result.exit_status, 24);
  EXPECT_EQ(report_of(result), "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n");
}

TEST(RealFile, ADirectoryInPlaceOfTheFileIsAnOpenFailure) {
  TemporaryDirectory directory;
  ASSERT_EQ(::mkdir(directory.file("VAPTABV30.DOC").c_str(), 0755), 0);
  ChildOptions options;
  options.directory = directory.path();
  const ChildResult result = run_driver("file", options);
  EXPECT_EQ(result.exit_status, 30);
  EXPECT_EQ(report_of(result), "vaptab: " + std::string(std::strerror(EISDIR)) +
                                   "\r\nvaptab: severe (30): open failure, unit 6, file " +
                                   directory.file("VAPTABV30.DOC") + "\r\n");
}

TEST(RealFile, AReadOnlyFileFailsAtTheFirstRecordAndKeepsItsContent) {
  TemporaryDirectory directory;
  testing_support::write_file(directory.file("VAPTABV30.DOC"), "old table\r\n", 0444);
  ChildOptions options;
  options.directory = directory.path();
  options.as_nobody = true;  // permissions do not bite for root
  const ChildResult result = run_driver("file", options);
  EXPECT_EQ(result.exit_status, 47);
  EXPECT_EQ(report_of(result),
            "vaptab: severe (47): write to READONLY file, unit 6, file " + directory.file("VAPTABV30.DOC") + "\r\n");
  EXPECT_EQ(read_file(directory.file("VAPTABV30.DOC")), "old table\r\n");
}

TEST(RealFile, AnUnwritableDirectoryIsAccessDenied) {
  TemporaryDirectory directory;
  ::chmod(directory.path().c_str(), 0555);
  ChildOptions options;
  options.directory = directory.path();
  options.as_nobody = true;
  const ChildResult result = run_driver("file", options);
  ::chmod(directory.path().c_str(), 0777);
  EXPECT_EQ(result.exit_status, 9);
  EXPECT_EQ(report_of(result), "vaptab: severe (9): permission to access file denied, unit 6, file " +
                                   directory.file("VAPTABV30.DOC") + "\r\n");
}

TEST(RealFile, ReplacesAnOlderLongerFile) {
  TemporaryDirectory directory;
  testing_support::write_file(directory.file("VAPTABV30.DOC"), std::string(1000, 'x'));
  ChildOptions options;
  options.directory = directory.path();
  const ChildResult result = run_driver("file", options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(directory.file("VAPTABV30.DOC")), "row 1\r\nrow 2\r\n");
}

struct SignalCase {
  const char* name;
  int signal;
  int status;
  const char* event;
};

class SignalWhileReading : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalWhileReading, ReportsClosesAndEndsWithTheEventStatus) {
  const SignalCase& c = GetParam();
  ChildOptions options;
  bool sent = false;
  // Standard input stays open: the driver waits in its read.
  options.script = {
      testing_support::await_output(
          [](int, const std::string& output) { return output.find("answer: ") != std::string::npos; }),
      // Sent once the read has settled the prompt's line: a signal that came
      // between the prompt and the read would find the line still open, and
      // the close would owe it an LF.
      testing_support::act([&](int pid) {
        if (testing_support::wait_until_reading(pid, 0)) sent = ::kill(pid, c.signal) == 0;
      }),
  };
  const ChildResult result = run_driver("read", options);
  ASSERT_TRUE(sent) << "the driver never waited for the answer";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, c.status);
  EXPECT_EQ(result.errors, std::string("vaptab: error (200): program aborting due to ") + c.event + " event\r\n");
  // The prompt's line was open: nothing is owed, so nothing follows it.
  EXPECT_EQ(result.output, "title\r\nanswer: ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Events, SignalWhileReading,
                         ::testing::Values(SignalCase{"interrupt", SIGINT, 130, "control-C"},
                                           SignalCase{"quit", SIGQUIT, 1, "control-BREAK"},
                                           SignalCase{"hangup", SIGHUP, 2, "window-CLOSE"}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
