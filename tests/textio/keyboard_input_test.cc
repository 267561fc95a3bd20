/*
 * Tests keyboard input at two levels over a fake platform that supplies the bytes, the errors and
 * the record of read sizes. The lower tests call LineReader directly and look at line splitting,
 * chunk sizes and refused reads. The upper ones call the read statements inside FakeRun::run,
 * which gives a status when a statement ends the run and nothing when the body returns. Input and
 * errors are set on the platform before the first read.
 */
#include "textio/keyboard_input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/support/fake_platform.h"
#include "textio/output_statements.h"

namespace textio {
namespace {

using testing_support::FakeRun;

// Reads every line of `input` with a reader of the given kind.
std::vector<std::string> lines_of(FakeRun& run, bool terminal) {
  // The platform and the reader are told the same kind, so both sides agree on whether this is a
  // console.
  run.platform().input_is_terminal = terminal;
  LineReader reader(0, terminal);
  std::vector<std::string> lines;
  for (;;) {
    LineRead read = reader.next_line();
    // End of input and a refused read both stop the loop, so tests that must tell them apart call
    // next_line themselves.
    if (read.outcome != LineRead::Outcome::line) break;
    lines.push_back(read.head);
  }
  return lines;
}

// The heads hold at most the first four bytes of each line, without its line end.
struct SplitCase {
  const char* name;
  std::string input;
  std::vector<std::string> heads;
};

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, ConsoleAndPipeGiveTheSameLines) {
  for (bool terminal : {true, false}) {
    // Reading uses up the input, so each kind of reader gets a fresh run.
    FakeRun run;
    run.platform().input = GetParam().input;
    EXPECT_EQ(lines_of(run, terminal), GetParam().heads) << (terminal ? "console" : "pipe");
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Inputs, LineSplitting,
    ::testing::Values(SplitCase{"typed_ahead", "0\n100\n4\n", {"0", "100", "4"}},
                      SplitCase{"crlf_line_ends", "12\r\n-5\r\n", {"12", "-5"}},
                      SplitCase{"cr_kept_inside", "1\r2\n", {"1\r2"}},
                      SplitCase{"last_line_without_lf", "7\n42", {"7", "42"}},
                      SplitCase{"cr_without_lf_at_the_end", "13\r", {"13\r"}},
                      SplitCase{"empty_lines", "\n\r\n\n", {"", "", ""}},
                      SplitCase{"only_four_bytes_kept", "123456789\nab\n", {"1234", "ab"}},
                      SplitCase{"cr_of_a_long_line", "1234\r\n", {"1234"}},
                      SplitCase{"ctrl_z_ends_the_input", "5\n\x1a\n6\n", {"5"}},
                      SplitCase{"ctrl_z_with_cr", "\x1a\r\n6\n", {}},
                      SplitCase{"ctrl_z_inside_a_line", "\x1a" "5\n", {"\x1a" "5"}},
                      SplitCase{"nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(LineReader, TheConsoleIsReadOneByteAtATime) {
  FakeRun run;
  run.platform().input = "12\n34\n";
  lines_of(run, true);
  // Six bytes are waiting, so a larger request would show up here as a size above 1.
  for (std::size_t size : run.platform().read_sizes) EXPECT_EQ(size, 1u);
}

TEST(LineReader, APipeIsReadInChunksAndKeepsTheRestForTheNextLine) {
  FakeRun run;
  run.platform().input = "12\n34\n";
  EXPECT_EQ(lines_of(run, false), (std::vector<std::string>{"12", "34"}));
  EXPECT_GT(run.platform().read_sizes.front(), 1u);
  EXPECT_EQ(run.platform().read_sizes.size(), 2u);  // one chunk, then the end
}

TEST(LineReader, ALongLineIsConsumedWholeInAFixedBuffer) {
  FakeRun run;
  // The first line is 1 + 1048576 bytes long. Only "9xxx" is kept, and "5" as the very next line
  // shows that the remainder was consumed and not handed out as further lines.
  run.platform().input = "9" + std::string(1 << 20, 'x') + "\n5\n";
  EXPECT_EQ(lines_of(run, false), (std::vector<std::string>{"9xxx", "5"}));
}

TEST(LineReader, BrokenPipeIsTheEndAndOtherRefusalsAreFailures) {
  for (int error : {EPIPE, EIO, EISDIR, EBADF}) {
    FakeRun run;
    run.platform().input = "5\n";
    run.platform().input_error = error;
    LineReader reader(0, false);
    // The error comes only after the supplied bytes are used up, so the complete line in front of
    // it is still delivered.
    EXPECT_EQ(reader.next_line().outcome, LineRead::Outcome::line);
    const LineRead last = reader.next_line();
    if (error == EPIPE) {
      EXPECT_EQ(last.outcome, LineRead::Outcome::end_of_input);
    } else {
      EXPECT_EQ(last.outcome, LineRead::Outcome::refused);
      // The error number travels with the outcome, which lets a report quote the system's text for
      // it.
      EXPECT_EQ(last.error, error);
    }
  }
}

TEST(LineReader, AReadRefusedInTheMiddleOfALineLosesThatLine) {
  FakeRun run;
  // The Ctrl-Z has no LF behind it when the read is refused, so it does not yet count as a line
  // that ends the input.
  run.platform().input = "5\n\x1a";
  run.platform().input_error = EIO;
  LineReader reader(0, true);
  EXPECT_EQ(reader.next_line().head, "5");
  EXPECT_EQ(reader.next_line().outcome, LineRead::Outcome::refused);
}

// The reads of the dialog, with their outcomes.
TEST(ReadWithErrorBranch, ValuesAndConversionFailuresWithAnErrorBranch) {
  FakeRun run;
  run.platform().input = "100\nabc\n\n";
  // 77 matches none of the expected results, so a read that left the target alone would be
  // noticed.
  int target = 77;
  run.run([&] {
    EXPECT_EQ(read_with_error_branch(target), 0);
    EXPECT_EQ(target, 100);
    // With an error branch, a failed conversion returns a status and sets the target to 0, and the
    // run goes on to the next line.
    EXPECT_EQ(read_with_error_branch(target), read_status_conversion_error);
    EXPECT_EQ(target, 0);
    // The failed read left 0 behind. Setting 5 first makes the next 0 prove that the empty line
    // was really stored.
    target = 5;
    EXPECT_EQ(read_with_error_branch(target), 0);
    EXPECT_EQ(target, 0);  // an empty line reads as 0
  });
  EXPECT_TRUE(run.platform().errors.empty());
}

// Without input_error the input simply ends after its bytes; with it, the read behind them is
// refused. The error branch catches conversion errors only: the cases with a branch still end the
// run at the end of input and at a refusal.
struct EndingCase {
  const char* name;
  std::string input;
  std::optional<int> input_error;
  bool has_error_branch;
  std::uint32_t status;
  std::string report;
};

class ReadEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ReadEndings, EndTheRunWithTheirReport) {
  const EndingCase& c = GetParam();
  FakeRun run;
  run.platform().input = c.input;
  run.platform().input_error = c.input_error;
  int target = 42;
  const auto status = run.run([&] {
    if (c.has_error_branch) {
      // The returned status is dropped because these cases end the run inside the call.
      static_cast<void>(read_with_error_branch(target));
    } else {
      read_without_error_branch(target);
    }
  });
  // An empty status would mean that the body returned normally, and the next line dereferences it.
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, c.status);
  // Only the start is compared, since the report continues after the expected text.
  EXPECT_EQ(run.platform().errors.substr(0, c.report.size()), c.report);
  // This is 3221225496, the status the table writes in decimal for the end of input.
  if (c.status == 0xC0000000u + 24) {
    EXPECT_EQ(target, 42);  // the end of input leaves the target as it was
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadEndings,
    ::testing::Values(
        EndingCase{"end_of_input", "", {}, true, 3221225496u,
                   "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\nImage"},
        EndingCase{"end_of_input_no_branch", "", {}, false, 3221225496u,
                   "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"},
        EndingCase{"ctrl_z", "\x1a\n", {}, true, 3221225496u,
                   "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"},
        EndingCase{"conversion_no_branch", "x\n", {}, false, 0xC0000000u + 64,
                   "vaptab: severe (64): input conversion error, unit -4, file CONIN$\r\n"},
        EndingCase{"refused", "", EIO, true, 0xC0000000u + 39,
                   "vaptab: " + std::string(std::strerror(EIO)) +
                       "\r\nvaptab: severe (39): error during read, unit -4, file CONIN$\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReadLineWithNoItems, AcceptsAnyLineAndEndsAtTheEndOfInput) {
  // One line serves the first read, which converts nothing and so accepts any text. The second
  // read finds the end of input and ends the run with severe error 24.
  FakeRun run;
  run.platform().input = "any text at all\n";
  const auto status = run.run([] {
    read_line_with_no_items();
    read_line_with_no_items();
  });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3221225496u);
}

TEST(ReadWithErrorBranch, SettlesTheConsoleFirst) {
  FakeRun run;
  // The read needs a line here: at the end of input it would end the run before the blank line is
  // written.
  run.platform().input = "1\n";
  run.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), "ready");
    read_line_with_no_items();
    write_blank_line(console_unit());
  });
  // The owed LF comes before the read; the blank line after it is CR alone.
  EXPECT_EQ(run.platform().output, "ready\r\n\r");
}

}  // namespace
}  // namespace textio
