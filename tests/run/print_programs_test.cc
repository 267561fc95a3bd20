// The CUPS client programs as the built program starts them for
// destination 2 where there is no /dev/lp0, stood in for by scripts on the
// PATH: what lp is given (arguments, the job's bytes in UTF-8), what it
// does not inherit (descriptors, blocked or ignored signals, the process
// group), and the endings when lp fails at close or is gone before the
// table.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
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
    o.script = testing_support::whole_input(answers(0, 370, 2));
    o.extra_environment = {"PATH=" + bin_.string() + ":/usr/bin:/bin", "PRINTER=", "LPDEST=", "LANG=ja_JP.UTF-8",
                           "LP_BEHAVIOUR=" + behaviour};
    return o;
  }

  std::string kept(const char* name) const { return read_file(bin_ / name).value_or(""); }

  // The table of 0 to 370 °C as the file gets it, in UTF-8.
  std::string table_in_utf8() {
    ChildOptions o;
    o.script = testing_support::whole_input(answers(0, 370, 1));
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
  // The "C" locale in every category: not even the Japanese LANG of the
  // run reaches them.
  EXPECT_EQ(lines_of(kept("lpstat.locale")), (std::vector<std::string>{"LC_ALL=C", "LC_ALL=C"}));
  EXPECT_EQ(lines_of(kept("lp.locale")), std::vector<std::string>{"LC_ALL=C"});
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
  bool gone = false;
  o.script = {
      // All but the ready pause's line.
      testing_support::write_input(table_answers.substr(0, table_answers.size() - 1)),
      testing_support::await_output(console::up_to_output_menu().size()),
      testing_support::act([&](int pid) {
        for (int tries = 0; tries < 500 && !gone; ++tries) {
          gone = fs::exists(bin_ / "lp.gone");
          if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        testing_support::wait_until_reading(pid, 0);
      }),
      testing_support::write_input("\n"),
  };
  const VaptabRun run = run_vaptab_in(directory_, o);
  ASSERT_TRUE(gone);
  EXPECT_EQ(run.exit_status, 28);
  EXPECT_EQ(run.report_lines(), report::write_error(EPIPE, 6, "PRN") + report::close_error(6, "PRN"));
  EXPECT_EQ(run.console, console::whole_dialog());
}

}  // namespace

namespace {

// CUPS takes LC_MESSAGES and LANGUAGE before LC_ALL: none of the user's
// locale variables reaches lpstat or lp, whichever of them is set.
struct LocaleCase {
  const char* name;
  std::vector<std::string> environment;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class PrintProgramsInALocale : public PrintPrograms, public testing::WithParamInterface<LocaleCase> {};

TEST_P(PrintProgramsInALocale, RunInTheCLocaleInEveryCategory) {
  ChildOptions o = options("print");
  for (const std::string& entry : GetParam().environment) o.extra_environment.push_back(entry);
  const VaptabRun run = run_vaptab_in(directory_, o);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(lines_of(kept("lpstat.locale")), (std::vector<std::string>{"LC_ALL=C", "LC_ALL=C"}));
  EXPECT_EQ(lines_of(kept("lp.locale")), std::vector<std::string>{"LC_ALL=C"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Variables, PrintProgramsInALocale,
    testing::Values(LocaleCase{"lc_messages", {"LC_MESSAGES=de_DE.UTF-8"}},
                    LocaleCase{"language", {"LANGUAGE=ja:de", "LANG=de_DE.UTF-8"}},
                    LocaleCase{"every_category", {"LC_ALL=ja_JP.UTF-8", "LC_CTYPE=ja_JP.UTF-8", "LC_TIME=de_DE.UTF-8",
                                                  "LC_NUMERIC=de_DE.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A queue is named without regard to case, as CUPS names it: lpstat
// answers with the queue's own spelling, and lp takes the name as given.
class QueueNames : public PrintPrograms, public testing::WithParamInterface<const char*> {};

TEST_P(QueueNames, MatchTheQueueWhateverTheirCase) {
  ChildOptions o = options("print");
  o.extra_environment.push_back(std::string("PRINTER=") + GetParam());
  const VaptabRun run = run_vaptab_in(directory_, o);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(lines_of(kept("lpstat.calls")), std::vector<std::string>{std::string("C -r -a ") + GetParam()});
  const std::vector<std::string> argv = lines_of(kept("lp.argv"));
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[2], GetParam());
  EXPECT_EQ(kept("lp.input"), table_in_utf8());
}

INSTANTIATE_TEST_SUITE_P(Spellings, QueueNames, testing::Values("FAKE", "fake", "Fake"));

// A SIGCHLD that the program was started with ignored (`trap '' CHLD`),
// alone or beside what nohup ignores, would have the system discard the
// exit statuses of lpstat and lp: lp's failure is still the run's, and so
// is its success; lp itself gets SIGCHLD back with its default action.
struct IgnoredChildSignalCase {
  const char* name;
  std::vector<int> ignored;
  const char* behaviour;  // LP_BEHAVIOUR
  bool lp_fails;
};
void PrintTo(const IgnoredChildSignalCase& c, std::ostream* os) { *os << c.name; }

class IgnoredChildSignal : public PrintPrograms, public testing::WithParamInterface<IgnoredChildSignalCase> {};

TEST_P(IgnoredChildSignal, LeavesTheStatusesOfLpstatAndLpToTheRun) {
  const IgnoredChildSignalCase& c = GetParam();
  ChildOptions o = options(c.behaviour);
  o.ignored_signals = c.ignored;
  const VaptabRun run = run_vaptab_in(directory_, o);
  EXPECT_EQ(run.signal, 0);
  if (c.lp_fails) {
    EXPECT_EQ(run.exit_status, 28);
    EXPECT_EQ(run.report_lines(), "vaptab: Error - unable to queue from stdin - Internal Server Error.\r\n" +
                                      report::close_error(6, "PRN"));
  } else {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, "");
  }
  EXPECT_EQ(run.console, console::whole_dialog());
  EXPECT_EQ(kept("lp.input"), table_in_utf8());
  // lp's SigIgn: SIGCHLD (17) is not among the signals it ignores.
  const std::vector<std::string> signals = lines_of(kept("lp.signals"));
  ASSERT_EQ(signals.size(), 2u);
  const unsigned long long ignored = std::stoull(signals[1].substr(signals[1].find('\t') + 1), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGCHLD - 1)), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Starts, IgnoredChildSignal,
    testing::Values(IgnoredChildSignalCase{"lp_prints", {SIGCHLD}, "print", false},
                    IgnoredChildSignalCase{"lp_fails", {SIGCHLD}, "fail", true},
                    IgnoredChildSignalCase{"lp_fails_under_nohup", {SIGCHLD, SIGHUP}, "fail", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Once the last record is handed to lp, the run waits for lp to hand the
// job over; Ctrl+C, Ctrl+\ and a hang-up end that wait at once with their
// own endings, and lp, which has the whole job, goes on with it.
struct WaitEvent {
  const char* name;
  int signal;
  int status;
  const char* word;
};
void PrintTo(const WaitEvent& e, std::ostream* os) { *os << e.name; }

class SignalWhileLpFinishes : public PrintPrograms, public testing::WithParamInterface<WaitEvent> {};

TEST_P(SignalWhileLpFinishes, EndsTheRunAtOnceAndLeavesLpTheJob) {
  const WaitEvent& e = GetParam();
  ChildOptions o = options("linger");
  bool sent = false;
  o.script.push_back(testing_support::poll([&](int, const std::string&) { return fs::exists(bin_ / "lp.waiting"); }));
  o.script.push_back(testing_support::act([&](int pid) { sent = ::kill(pid, e.signal) == 0; }));
  const VaptabRun run = run_vaptab_in(directory_, o);
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, e.status);
  EXPECT_EQ(run.errors, std::string("vaptab: error (200): program aborting due to ") + e.word + " event\r\n");
  EXPECT_EQ(run.console, console::whole_dialog());
  EXPECT_EQ(kept("lp.input"), table_in_utf8());
  // lp (its shell, now sleeping) is still there, not waited for to its end.
  std::istringstream group(kept("lp.group"));
  int lp = 0;
  group >> lp;
  ASSERT_GT(lp, 0);
  EXPECT_EQ(::kill(lp, 0), 0) << "lp was ended or waited for";
  ::kill(-lp, SIGKILL);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Events, SignalWhileLpFinishes,
                         testing::Values(WaitEvent{"interrupt", SIGINT, 130, "control-C"},
                                         WaitEvent{"quit", SIGQUIT, 1, "control-BREAK"},
                                         WaitEvent{"hang_up", SIGHUP, 2, "window-CLOSE"}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// lp that has not handed the job over within 20 s (a stopped scheduler)
// is not given up on: ended, it could have put the whole job in the
// scheduler's socket already, which would print it later. The wait is told
// once on standard error, and the run ends as lp does. This test waits the
// 23 s that lp takes.
TEST_F(PrintPrograms, LpSlowerThanTwentySecondsIsWaitedForAndTheWaitIsTold) {
  const VaptabRun run = run_vaptab_in(directory_, options("slow"));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors,
            "vaptab: lp has not handed the print job over within 20 s; waiting for it (a stopped scheduler?)\r\n");
  EXPECT_EQ(run.console, console::whole_dialog());
  EXPECT_EQ(kept("lp.input"), table_in_utf8());
  EXPECT_TRUE(fs::exists(bin_ / "lp.printed")) << "the run ended before lp";
}

// Without /dev/null (a container without devices) lpstat reads an empty
// pipe and lp writes into its errors: the programs are found and the job
// prints, as anywhere else.
TEST_F(PrintPrograms, WithoutDevNullTheJobStillPrints) {
  ChildOptions probe;
  probe.script = testing_support::whole_input("");
  if (testing_support::run_child("/bin/sh", {"-c", "unshare -m true"}, probe).exit_status != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  TemporaryDirectory run_directory;
  testing_support::write_file(run_directory.file("answers"), answers(0, 370, 2));
  ChildOptions o = options("print");
  o.directory = run_directory.path();
  o.script = testing_support::whole_input("");
  o.extra_environment.push_back(std::string("VAPTAB=") + VAPTAB_BINARY);
  const ChildResult shell =
      testing_support::run_child("/bin/sh",
                                 {"-c",
                                  "unshare -m sh -c 'mount -t tmpfs none /dev && test ! -e /dev/null && "
                                  "\"$VAPTAB\" <answers >dialog.txt 2>errors.txt; echo $? >status'"},
                                 o);
  ASSERT_EQ(shell.exit_status, 0) << shell.errors;
  EXPECT_EQ(read_file(run_directory.file("status")), "0\n") << read_file(run_directory.file("errors.txt")).value_or("");
  EXPECT_EQ(read_file(run_directory.file("errors.txt")), "");
  EXPECT_EQ(read_file(run_directory.file("dialog.txt")), console::whole_dialog());
  EXPECT_EQ(lines_of(kept("lpstat.calls")), (std::vector<std::string>{"C -r -d", "C -r -a FAKE"}));
  EXPECT_EQ(kept("lp.input"), table_in_utf8());
}

}  // namespace
