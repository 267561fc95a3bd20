// The CUPS client programs as the built program starts them for
// destination 2 where there is no /dev/lp0, stood in for by scripts on the
// PATH: what lp is given (arguments, the job's bytes in UTF-8), what it
// does not inherit (descriptors, blocked or ignored signals, the process
// group), and the endings when lp fails at close or is gone before the
// table.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/vaptab_run.h"
#include "tests/app/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
namespace report = vaptab_test::report;

// Shift-JIS bytes in UTF-8, by the C library's own conversion.
std::string utf8_of(const std::string& sjis) {
  iconv_t conversion = ::iconv_open("UTF-8", "CP932");
  std::string out(3 * sjis.size(), '\0');
  char* in = const_cast<char*>(sjis.data());
  std::size_t in_left = sjis.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  const bool converted = ::iconv(conversion, &in, &in_left, &at, &out_left) != static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  out.resize(converted ? out.size() - out_left : 0);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The scripts in a directory of the test's own, first on the PATH.
class PrintPrograms : public testing::Test {
 protected:
  void SetUp() override {
    if (fs::exists("/dev/lp0")) GTEST_SKIP() << "this system has a printer device";
    fs::create_directory(bin_);
    for (const char* program : {"lp", "lpstat"}) {
      fs::copy_file(fs::path(VAPTAB_PRINT_PROGRAMS) / program, bin_ / program);
      fs::permissions(bin_ / program, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
  }

  ChildOptions options(const std::string& behaviour) const {
    ChildOptions o;
    o.input = answers(0, 370, 2);
    o.extra_environment = {"PATH=" + bin_.string() + ":/usr/bin:/bin", "PRINTER=", "LPDEST=", "LANG=ja_JP.UTF-8",
                           "LP_BEHAVIOUR=" + behaviour};
    return o;
  }

  std::string kept(const char* name) const { return read_file(bin_ / name).value_or(""); }

  // The table of 0 to 370 °C as the file gets it, in UTF-8.
  std::string table_in_utf8() {
    ChildOptions o;
    o.input = answers(0, 370, 1);
    const VaptabRun run = run_vaptab_in(table_directory_, o);
    return run.table_file ? utf8_of(*run.table_file) : "";
  }

  TemporaryDirectory directory_;
  TemporaryDirectory table_directory_;
  fs::path bin_ = fs::path(directory_.path()) / "bin";
};

TEST_F(PrintPrograms, LpGetsTheTitleAndTheTableInUtf8AndNothingOfTheProgram) {
  const VaptabRun run = run_vaptab_in(directory_, options("print"));
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, console::whole_dialog());

  // The default destination, asked for in the "C" locale, then whether it
  // takes jobs.
  EXPECT_EQ(lines_of(kept("lpstat.calls")), (std::vector<std::string>{"C -r -d", "C -r -a FAKE"}));
  EXPECT_EQ(lines_of(kept("lp.argv")),
            (std::vector<std::string>{"-s", "-d", "FAKE", "-t", "vaptab 0-370", "-o", "document-format=text/plain"}));
  const std::string job = kept("lp.input");
  EXPECT_FALSE(job.empty());
  EXPECT_EQ(job, table_in_utf8());

  // Only its standard descriptors, not even those that the program was
  // started with (this test's own), and the shell's: the script it reads,
  // and while `ls` writes the listing to a file, the standard output that
  // it keeps aside. `ls -l` lists each as "MODE ... FD -> TARGET".
  const std::string script = (bin_ / "lp").string();
  bool output_kept_aside = false;
  for (const std::string& entry : lines_of(kept("lp.fds"))) {
    const std::size_t arrow = entry.find(" -> ");
    if (arrow == std::string::npos) continue;  // the "total" line
    const std::size_t blank = entry.rfind(' ', arrow - 1);
    const std::string fd = entry.substr(blank + 1, arrow - blank - 1);
    const std::string target = entry.substr(arrow + 4);
    const bool output_aside = entry.starts_with("l-wx") && target == "/dev/null";
    output_kept_aside = output_kept_aside || output_aside;
    if (fd == "0" || fd == "2") {
      EXPECT_TRUE(target.starts_with("pipe:")) << entry;
    } else if (fd == "1") {
      EXPECT_EQ(target, (bin_ / "lp.fds").string());
    } else {
      EXPECT_TRUE(target == script || output_aside) << "inherited: " << entry;
    }
  }
  EXPECT_TRUE(output_kept_aside) << "standard output was not /dev/null";

  // No signal blocked, and SIGPIPE (13) and SIGXFSZ (25), which the program
  // ignores for itself, back to their defaults.
  const std::vector<std::string> signals = lines_of(kept("lp.signals"));
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0], "SigBlk:\t0000000000000000");
  const unsigned long long ignored = std::stoull(signals[1].substr(signals[1].find('\t') + 1), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (13 - 1)), 0u);
  EXPECT_EQ(ignored & (1ull << (25 - 1)), 0u);

  // A process group of its own: Ctrl+C at the console is not lp's.
  std::istringstream group(kept("lp.group"));
  long pid = 0;
  long process_group = 0;
  group >> pid >> process_group;
  EXPECT_GT(pid, 0);
  EXPECT_EQ(process_group, pid);
}

TEST_F(PrintPrograms, LpThatCannotFinishTheJobEndsTheRunWith28InItsOwnWords) {
  const VaptabRun run = run_vaptab_in(directory_, options("fail"));
  EXPECT_EQ(run.exit_status, 28);
  EXPECT_EQ(run.report_lines(),
            "vaptab: Error - unable to queue from stdin - Internal Server Error.\r\n" + report::close_error(6, "PRN"));
  EXPECT_EQ(kept("lp.input"), table_in_utf8());  // every row was handed over
}

TEST_F(PrintPrograms, LpGoneBeforeTheTableIsARefusedRecordThenTheClose) {
  ChildOptions o = options("gone");
  const std::string table_answers = answers(0, 370, 2);
  o.input = table_answers.substr(0, table_answers.size() - 1);  // all but the ready pause's line
  o.keep_input_open = true;
  o.late_input = "\n";
  bool gone = false;
  o.on_output = [&](int pid, const std::string& output) {
    if (output.size() < console::up_to_output_menu().size()) return false;
    for (int tries = 0; tries < 500 && !gone; ++tries) {
      gone = fs::exists(bin_ / "lp.gone");
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    testing_support::wait_until_reading(pid, 0);
    return true;
  };
  const VaptabRun run = run_vaptab_in(directory_, o);
  ASSERT_TRUE(gone);
  EXPECT_EQ(run.exit_status, 28);
  EXPECT_EQ(run.report_lines(), report::write_error(EPIPE, 6, "PRN") + report::close_error(6, "PRN"));
  EXPECT_EQ(run.console, console::whole_dialog());
}

}  // namespace
