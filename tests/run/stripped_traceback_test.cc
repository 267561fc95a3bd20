// The traceback of a stripped copy of the built program: without symbols the
// routines are "Unknown", but the table still starts at the failing
// statement, never in the report machinery. Where each listed address lies
// is told by addr2line from the unstripped program, whose code is the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

using testing_support::run_child;

struct FailureCase {
  const char* name;
  const char* answers;
  bool output_full;  // standard output is /dev/full
  int exit_status;
  const char* failing_source;  // where the statement that fails lies
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// One row of the table: the image, the address and the routine.
struct Row {
  std::string image;
  std::string pc;
  std::string routine;
};

// The rows of the traceback table on standard error: the image in 17
// columns, two blanks, the address in 8, two blanks, the routine in 17.
std::vector<Row> traceback_rows(const std::string& errors) {
  std::vector<Row> rows;
  std::size_t at = errors.find("Image ");
  if (at == std::string::npos) return rows;
  at = errors.find("\r\n", at) + 2;
  while (at < errors.size()) {
    const std::size_t end = errors.find("\r\n", at);
    const std::string line = errors.substr(at, end - at);
    if (line.size() > 29) {
      rows.push_back({line.substr(0, line.find(' ')), line.substr(19, 8), line.substr(29, line.find("  ", 29) - 29)});
    }
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return rows;
}

ChildResult run_program(const std::string& program, const FailureCase& c, const TemporaryDirectory& directory) {
  ChildOptions options;
  options.directory = directory.path();
  options.script = testing_support::whole_input(c.answers);
  if (c.output_full) options.output_path = "/dev/full";
  const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
  options.extra_environment.push_back(
      "TSAN_OPTIONS=" + std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":atexit_sleep_ms=0");
  return run_child(program, {}, options);
}

// The source files (the inlined ones too) that addr2line puts at an address
// of the unstripped program.
std::string sources_at(const std::string& pc) {
  const ChildResult named = run_child("addr2line", {"-i", "-e", VAPTAB_BINARY, "0x" + pc}, {});
  return named.output;
}

class StrippedProgram : public testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    stripped_ = directory_.file("vaptab");
    std::filesystem::copy_file(VAPTAB_BINARY, stripped_);
    const ChildResult strip = run_child("objcopy", {"--strip-all", stripped_}, {});
    ASSERT_EQ(strip.exit_status, 0) << strip.errors;
    ::chmod(stripped_.c_str(), 0755);
  }
  TemporaryDirectory directory_;
  std::string stripped_;
};

TEST_P(StrippedProgram, TheFirstFrameIsTheFailingStatementNotTheReportMachinery) {
  const FailureCase& c = GetParam();
  TemporaryDirectory run_directory;
  const ChildResult with_symbols = run_program(VAPTAB_BINARY, c, run_directory);
  const ChildResult stripped = run_program(stripped_, c, run_directory);
  EXPECT_EQ(with_symbols.exit_status, c.exit_status);
  EXPECT_EQ(stripped.exit_status, c.exit_status);

  const std::vector<Row> named = traceback_rows(with_symbols.errors);
  const std::vector<Row> unnamed = traceback_rows(stripped.errors);
  ASSERT_FALSE(named.empty()) << with_symbols.errors;
  ASSERT_FALSE(unnamed.empty()) << stripped.errors;
  // The same first address, in the program's own image, with or without
  // symbols; and that address lies in the failing statement's source.
  EXPECT_EQ(unnamed.front().image, "vaptab");
  EXPECT_EQ(unnamed.front().routine, "Unknown") << "the copy still has its symbols";
  EXPECT_NE(named.front().routine, "Unknown");
  EXPECT_EQ(unnamed.front().pc, named.front().pc) << with_symbols.errors << stripped.errors;
  const std::string first_sources = sources_at(unnamed.front().pc);
  EXPECT_NE(first_sources.find(c.failing_source), std::string::npos) << first_sources;
  // No listed address of the program lies in the report machinery.
  for (const Row& row : unnamed) {
    if (row.image != "vaptab") continue;
    const std::string sources = sources_at(row.pc);
    EXPECT_EQ(sources.find("run_ending.cc"), std::string::npos) << row.pc << ": " << sources;
    EXPECT_EQ(sources.find("posix_platform.cc"), std::string::npos) << row.pc << ": " << sources;
    EXPECT_EQ(sources.find("failure_report.cc"), std::string::npos) << row.pc << ": " << sources;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Failures, StrippedProgram,
    testing::Values(FailureCase{"end_of_input_24", "", false, 24, "keyboard_input.cc"},
                    FailureCase{"letters_at_the_destination_64", "0\n100\n4\nx\n", false, 64, "keyboard_input.cc"},
                    // The refused title is reported, then the close error of
                    // the LF that its record owes; both tables start at the
                    // statement that wrote the title.
                    FailureCase{"refused_console_38_then_28", "", true, 28, "output_statements.cc"},
                    // At 2720 °C the exponential of the vapour volume overflows.
                    FailureCase{"math_failure_3", "2700\n2800\n4\n1\n\n", false, 3, "checked_math.h"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
