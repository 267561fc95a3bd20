// The built program where what it needs is scarce or shared: no /dev/null,
// few descriptors, a FIFO as the table file, a file-size limit inside the
// first record, runs side by side in one directory, and one answers file
// read by two runs in turn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

namespace report = vaptab_test::report;

// ThreadSanitizer's customary second at exit is not waited for.
void without_sanitizer_delay(ChildOptions& options) {
  const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
  options.extra_environment.push_back(
      "TSAN_OPTIONS=" + std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":atexit_sleep_ms=0");
}

// Runs a shell script in `directory` with $VAPTAB naming the program, as a
// user's shell would create the condition.
ChildResult run_script(const std::string& script, const std::string& directory, ChildOptions options = {}) {
  options.directory = directory;
  options.extra_environment.push_back(std::string("VAPTAB=") + VAPTAB_BINARY);
  without_sanitizer_delay(options);
  return testing_support::run_child("/bin/sh", {"-c", script}, options);
}

// The table file and console of an ordinary run with these answers.
VaptabRun ordinary(const std::string& answer_lines) {
  const VaptabRun run = vaptab_test::run_vaptab(answer_lines);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  return run;
}

constexpr bool under_a_sanitizer =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// ---------------------------------------------------------------------------
// Without /dev/null, a closed standard error is still taken by no file: the
// report of the end of input goes nowhere, not into the table file.

TEST(NoDevNull, AClosedStandardErrorIsTakenByNoFile) {
  TemporaryDirectory directory;
  if (run_script("unshare -m true", directory.path()).exit_status != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  const ChildResult run = run_script(
      "unshare -m sh -c 'mount -t tmpfs none /dev && test ! -e /dev/null && "
      "printf \"0\\n100\\n4\\n1\\n\" | \"$VAPTAB\" >dialog.txt 2>&-; echo $? >status'",
      directory.path());
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(testing_support::read_file(directory.file("status")), "24\n");
  EXPECT_EQ(testing_support::read_file(directory.file(table_file_name)), "") << "the report went into the file";
  const std::string dialog = vaptab_test::console::whole_dialog();
  EXPECT_EQ(testing_support::read_file(directory.file("dialog.txt")), dialog)
      << "the dialog up to the ready pause, whose read met the end";
}

// ---------------------------------------------------------------------------
// With a descriptor limit that leaves none for the control events, the run
// goes on without them; the file then cannot be opened either, the same way
// on every run, and nothing waits for an event that never came. At a limit
// of 3 the program can start only with standard error closed, which lends
// the loader a descriptor.

struct NofileCase {
  const char* name;
  int limit;
  std::string input;
  bool errors_closed;
  int status;  // 24: the end of input; 30: the file could not be opened
};
void PrintTo(const NofileCase& c, std::ostream* os) { *os << c.name; }

class FewDescriptors : public testing::TestWithParam<NofileCase> {};

TEST_P(FewDescriptors, EndTwentyRunsAlikeWithoutAHang) {
  const NofileCase& c = GetParam();
  if (under_a_sanitizer) GTEST_SKIP() << "the sanitizer's run-time needs descriptors of its own";
  TemporaryDirectory directory;
  for (int run_number = 0; run_number < 20; ++run_number) {
    SCOPED_TRACE(run_number);
    ChildOptions options;
    options.script = testing_support::whole_input(c.input);
    options.extra_environment = {"VAPTAB_LIMIT=" + std::to_string(c.limit)};
    // Descriptors that the test's own parents left open are closed first.
    const ChildResult run = run_script(std::string("exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ") +
                                           "exec timeout -s KILL 10 prlimit --nofile=$VAPTAB_LIMIT \"$VAPTAB\"" +
                                           " >/dev/null" + (c.errors_closed ? " 2>&-" : ""),
                                       directory.path(), options);
    ASSERT_EQ(run.exit_status, c.status) << run.errors;
    VaptabRun lines;
    lines.errors = run.errors;
    // Too many open files is named by the report itself: no system text.
    const std::string report_line =
        c.status == 24 ? "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"
                       : "vaptab: severe (30): open failure, unit 6, file " + directory.file(table_file_name) + "\r\n";
    EXPECT_EQ(lines.report_lines(), c.errors_closed ? "" : report_line);
    EXPECT_EQ(testing_support::read_file(directory.file(table_file_name)), std::nullopt);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, FewDescriptors,
                         testing::Values(NofileCase{"end_of_input_at_3", 3, "", true, 24},
                                         NofileCase{"no_file_at_3", 3, answers(0, 100, 1), true, 30},
                                         NofileCase{"end_of_input_at_4", 4, "", false, 24},
                                         NofileCase{"no_file_at_4", 4, answers(0, 100, 1), false, 30}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// A FIFO as the table file is written only, and waited for until it has a
// reader; a reader that leaves is a refused write.

// The test process forks only from its one thread: a fork beside other
// threads of the test can leave the child without a lock that it needs
// (ThreadSanitizer's run-time above all). What must happen while the
// program runs is done from the steps of its script, on the test's thread.

// Everything a FIFO read end holds now.
std::string drain(int fd) {
  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  return received;
}

TEST(FifoAsTheFile, ALateReaderGetsTheWholeTable) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  int reader = -1;
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  const std::string up_to_the_answer = vaptab_test::console::up_to_output_menu();
  // The program waits in the open for 300 ms before the reader comes; the
  // table then stays in the FIFO until it is drained.
  options.script.push_back(testing_support::await_output(up_to_the_answer.size()));
  options.script.push_back(testing_support::act([&](int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }));
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  ASSERT_GE(reader, 0);
  const std::string received = drain(reader);
  ::close(reader);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(received, ordinary(answers(0, 100, 1)).table_file);
}

TEST(FifoAsTheFile, AReaderThatLeavesEndsTheRunWith38And28) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  // A small pipe, opened before the program: the long table cannot all be
  // in it when the reader leaves after 10 bytes.
  const int early = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(early, 0);
  ASSERT_GE(::fcntl(early, F_SETPIPE_SZ, 4096), 0);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, vaptab_test::long_table_last, 1));
  const std::string dialog = vaptab_test::console::whole_dialog();
  std::size_t got = 0;
  options.script.push_back(testing_support::await_output(dialog.size()));
  options.script.push_back(testing_support::act([&](int) {
    char buffer[10];
    for (int waited = 0; got < sizeof buffer && waited < 10000; waited += 5) {
      const ssize_t n = ::read(early, buffer, sizeof buffer - got);
      if (n > 0) got += static_cast<std::size_t>(n);
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(early);
  }));
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(run.exit_status, 28);
  EXPECT_EQ(run.report_lines(), report::write_error(EPIPE, 6, path) + report::close_error(6, path));
}

TEST(FifoAsTheFile, WithoutAReaderCtrlCEndsTheWait) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  const std::string up_to_the_answer = vaptab_test::console::up_to_output_menu();
  options.script.push_back(testing_support::await_output(up_to_the_answer.size()));
  options.script.push_back(testing_support::act([&](int pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the open
    ::kill(pid, SIGINT);
  }));
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.errors, "vaptab: error (200): program aborting due to control-C event\r\n");
  EXPECT_EQ(run.console, up_to_the_answer) << "the ready pause came before a reader";
}

TEST(FifoAsTheFile, ReadOnlyEndsAtOnceWith47) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  options.as_nobody = true;
  const auto start = std::chrono::steady_clock::now();
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(run.exit_status, 47);
  EXPECT_EQ(run.report(), "vaptab: severe (47): write to READONLY file, unit 6, file " + path + "\r\n");
}

// ---------------------------------------------------------------------------
// A file-size limit inside the page title: the torn title is cut back with
// its spacing, so no line feed is owed for it and the old file is left
// empty.

class LimitInsideTheTitle : public testing::TestWithParam<unsigned long> {};

TEST_P(LimitInsideTheTitle, LeavesTheFileEmptyAndEndsWith38) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  testing_support::write_file(path, std::string(500, 'x') + "\r\n");
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  options.file_size_limit = GetParam();
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, 38);
  EXPECT_EQ(run.report_lines(), report::write_error(EFBIG, 6, path));
  EXPECT_EQ(run.table_file, "");
}

INSTANTIATE_TEST_SUITE_P(Bytes, LimitInsideTheTitle, testing::Values(1ul, 20ul, 41ul));

// ---------------------------------------------------------------------------
// Runs side by side in one directory take turns with the file: it is always
// the whole table of one of them.

TEST(SideBySide, SixRunsLeaveTheWholeTableOfOne) {
  constexpr int runs = 6;
  std::set<std::string> tables;
  TemporaryDirectory answers_directory;
  for (int k = 0; k < runs; ++k) {
    const std::string run_answers = answers(10 * k, 300 + 10 * k, 1);
    testing_support::write_file(answers_directory.file("answers" + std::to_string(k)), run_answers);
    tables.insert(*ordinary(run_answers).table_file);
  }
  ASSERT_EQ(tables.size(), static_cast<std::size_t>(runs));
  // The shell starts the six runs at once and writes down how each ended.
  std::string script;
  for (int k = 0; k < runs; ++k) {
    const std::string n = std::to_string(k);
    script += "( \"$VAPTAB\" <\"$ANSWERS/answers" + n + "\" >/dev/null 2>&1; echo $? >status" + n + " ) & ";
  }
  script += "wait";
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TemporaryDirectory directory;
    ChildOptions options;
    options.extra_environment = {"ANSWERS=" + answers_directory.path()};
    ASSERT_EQ(run_script(script, directory.path(), options).exit_status, 0);
    for (int k = 0; k < runs; ++k) {
      EXPECT_EQ(testing_support::read_file(directory.file("status" + std::to_string(k))), "0\n") << k;
    }
    const std::optional<std::string> file = testing_support::read_file(directory.file(table_file_name));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->find('\0'), std::string::npos);
    EXPECT_EQ(tables.count(*file), 1u) << "the file is no run's whole table";
  }
}

// ---------------------------------------------------------------------------
// The lock is held only while the table is written: taken after the ready
// pause, before the first record. A run that has to wait for it says so once
// on standard error, on a line of its own.

// The line that tells of the wait, in Shift-JIS (standard output is no
// terminal): "<path>は他で使用中です。空くまで待ちます", "... is in use
// elsewhere; waiting until it is free".
std::string lock_wait_line(const std::string& path) {
  return "vaptab: " + path + std::string(texts::table_file_in_use) + "\r\n";
}

// Another program holds the lock (`flock VAPTABV30.DOC sleep 60`): the run
// goes through its dialog, then waits before its first record, leaving the
// file as it was, says why, and writes its table once the lock is given back.
TEST(FileLock, ARunWaitsForTheHolderSaysSoAndFinishesOnceItIsReleased) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  testing_support::write_file(path, "old table\r\n");
  int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  const std::string dialog = vaptab_test::console::whole_dialog();
  bool waited = false;
  std::optional<std::string> while_waiting;
  // From the output menu on: a run that waited earlier would never get
  // through its dialog.
  const std::string up_to_the_answer = vaptab_test::console::up_to_output_menu();
  options.script.push_back(testing_support::await_output(up_to_the_answer.size()));
  options.script.push_back(testing_support::act([&](int pid) {
    waited = testing_support::wait_until_locking(pid);
    while_waiting = testing_support::read_file(path);
    ::close(holder);
    holder = -1;
  }));
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  if (holder >= 0) ::close(holder);
  ASSERT_TRUE(waited) << "the run did not wait for the lock";
  EXPECT_EQ(while_waiting, "old table\r\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, lock_wait_line(path));
  EXPECT_EQ(run.console, dialog);
  EXPECT_EQ(run.table_file, ordinary(answers(0, 100, 1)).table_file);
}

// Ctrl+C ends the wait for the lock as any wait: the event's ending, and
// the file as its holder left it.
TEST(FileLock, CtrlCEndsTheWait) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  testing_support::write_file(path, "old table\r\n");
  const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  bool sent = false;
  const std::string up_to_the_answer = vaptab_test::console::up_to_output_menu();
  options.script.push_back(testing_support::await_output(up_to_the_answer.size()));
  options.script.push_back(testing_support::act([&](int pid) {
    if (testing_support::wait_until_locking(pid)) sent = ::kill(pid, SIGINT) == 0;
  }));
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  ::close(holder);
  ASSERT_TRUE(sent) << "the run did not wait for the lock";
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.errors, lock_wait_line(path) + "vaptab: error (200): program aborting due to control-C event\r\n");
  EXPECT_EQ(run.table_file, "old table\r\n");
}

// A first run that sits at its ready pause holds no lock: a second run in
// the same directory writes its table meanwhile without a word, and the
// first then writes its own.
TEST(FileLock, ARunAtItsReadyPauseHoldsUpNoOther) {
  TemporaryDirectory directory;
  const std::string first_answers = answers(0, 100, 1);
  const std::string second_answers = answers(200, 300, 1);
  testing_support::write_file(directory.file("second.answers"), second_answers);
  ChildOptions options;
  // All but the ready pause's line, which comes once the second run is done.
  options.script = {testing_support::write_input(first_answers.substr(0, first_answers.size() - 1))};
  ChildResult second;
  const std::string dialog = vaptab_test::console::whole_dialog();
  options.script.push_back(testing_support::await_output(dialog.size() - 1));  // up to the ready message
  options.script.push_back(testing_support::act([&](int pid) {
    testing_support::wait_until_reading(pid, 0);
    // A second run that waited for the first would wait for ever: it is
    // given ten seconds.
    second = run_script("timeout -s KILL 10 \"$VAPTAB\" <second.answers >/dev/null", directory.path());
  }));
  options.script.push_back(testing_support::write_input("\n"));
  const VaptabRun first = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_EQ(second.exit_status, 0) << "the second run waited for the first";
  EXPECT_EQ(second.errors, "");
  EXPECT_EQ(first.exit_status, 0) << first.errors;
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(first.table_file, ordinary(first_answers).table_file) << "the first run's table is the last";
}

// Two runs write their tables into one FIFO side by side: they take turns,
// so that its reader gets the one whole table, then the other.
TEST(FifoAsTheFile, TwoRunsTakeTurnsWithIt) {
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  const std::string a = *ordinary(answers(0, vaptab_test::long_table_last, 1)).table_file;
  const std::string b = *ordinary(answers(10, vaptab_test::long_table_last, 1)).table_file;
  // A reader from the start, whose pipe holds both tables: the runs never
  // wait for it.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 1 << 20), static_cast<int>(a.size() + b.size()));
  TemporaryDirectory answers_directory;
  testing_support::write_file(answers_directory.file("a"), answers(0, vaptab_test::long_table_last, 1));
  testing_support::write_file(answers_directory.file("b"), answers(10, vaptab_test::long_table_last, 1));
  ChildOptions options;
  options.extra_environment = {"ANSWERS=" + answers_directory.path()};
  const ChildResult shell = run_script(
      "( \"$VAPTAB\" <\"$ANSWERS/a\" >/dev/null; echo $? >a.status ) & "
      "( \"$VAPTAB\" <\"$ANSWERS/b\" >/dev/null; echo $? >b.status ) & wait",
      directory.path(), options);
  ASSERT_EQ(shell.exit_status, 0) << shell.errors;
  const std::string received = drain(reader);
  ::close(reader);
  EXPECT_EQ(testing_support::read_file(directory.file("a.status")), "0\n");
  EXPECT_EQ(testing_support::read_file(directory.file("b.status")), "0\n");
  EXPECT_TRUE(received == a + b || received == b + a) << "the tables are mixed in " << received.size() << " bytes";
}

// ---------------------------------------------------------------------------
// Two runs read one answers file in turn: each leaves the other's lines.

struct SharedInputCase {
  const char* name;
  std::string first_answers;
  int first_status;
};
void PrintTo(const SharedInputCase& c, std::ostream* os) { *os << c.name; }

class SharedAnswersFile : public testing::TestWithParam<SharedInputCase> {};

TEST_P(SharedAnswersFile, EachRunTakesOnlyItsOwnLines) {
  const SharedInputCase& c = GetParam();
  const std::string second_answers = answers(200, 300, 3);
  TemporaryDirectory directory;
  testing_support::write_file(directory.file("answers.txt"), c.first_answers + second_answers);
  const ChildResult shell = run_script(
      "{ \"$VAPTAB\" >a.txt 2>a.err; echo $? >a.status; \"$VAPTAB\" >b.txt; echo $? >b.status; } <answers.txt",
      directory.path());
  ASSERT_EQ(shell.exit_status, 0) << shell.errors;
  EXPECT_EQ(testing_support::read_file(directory.file("a.status")), std::to_string(c.first_status) + "\n");
  EXPECT_EQ(testing_support::read_file(directory.file("b.status")), "0\n") << shell.errors;
  EXPECT_EQ(testing_support::read_file(directory.file("b.txt")), ordinary(second_answers).console);
  if (c.first_status == 0) {
    EXPECT_EQ(testing_support::read_file(directory.file(table_file_name)), ordinary(c.first_answers).table_file);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, SharedAnswersFile,
    testing::Values(SharedInputCase{"both_complete", answers(0, 100, 1), 0},
                    // Letters at the destination end the first run (64)
                    // right after its fourth line.
                    SharedInputCase{"the_first_fails", "0\n100\n4\nx\n", 64},
                    // A first temperature asked again takes one more line.
                    SharedInputCase{"the_first_asks_again", "abc\n" + answers(0, 100, 1), 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Three readers of one answers file in turn, the last a plain program, and
// a run whose answers start behind lines that another program read: each
// takes its own lines and leaves the offset just past them.
struct InTurnCase {
  const char* name;
  std::string script;
  std::string answers_file;
  std::vector<std::pair<const char*, std::string>> files;  // file of the run, its content
};
void PrintTo(const InTurnCase& c, std::ostream* os) { *os << c.name; }

class ReadersInTurn : public testing::TestWithParam<InTurnCase> {};

TEST_P(ReadersInTurn, EachTakesItsOwnLines) {
  const InTurnCase& c = GetParam();
  TemporaryDirectory directory;
  testing_support::write_file(directory.file("answers.txt"), c.answers_file);
  const ChildResult shell = run_script(c.script, directory.path());
  ASSERT_EQ(shell.exit_status, 0) << shell.errors;
  for (const auto& [name, content] : c.files)
    EXPECT_EQ(testing_support::read_file(directory.file(name)), content) << name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ReadersInTurn,
    testing::Values(
        InTurnCase{"two_runs_then_cat",
                   "{ \"$VAPTAB\" >a.txt; echo $? >a.status; \"$VAPTAB\" >b.txt; echo $? >b.status; cat >rest.txt; } <answers.txt",
                   answers(0, 100, 3) + answers(200, 300, 3) + "the rest\nof it\n",
                   {{"a.status", "0\n"}, {"b.status", "0\n"}, {"a.txt", vaptab_test::run_vaptab(answers(0, 100, 3)).console},
                    {"b.txt", vaptab_test::run_vaptab(answers(200, 300, 3)).console}, {"rest.txt", "the rest\nof it\n"}}},
        // dd takes the first 8 bytes ("skip me\n") exactly; the run starts there.
        InTurnCase{"a_run_behind_another_reader",
                   "{ dd bs=8 count=1 status=none >skipped.txt; \"$VAPTAB\" >a.txt; echo $? >a.status; cat >rest.txt; } <answers.txt",
                   "skip me\n" + answers(0, 100, 3) + "the rest\n",
                   {{"skipped.txt", "skip me\n"}, {"a.status", "0\n"}, {"a.txt", vaptab_test::run_vaptab(answers(0, 100, 3)).console},
                    {"rest.txt", "the rest\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The pid of the shell's one child, from /proc.
int child_of(int shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  int child = 0;
  children >> child;
  return child;
}

// Ctrl+C while the table fills a pipe that is not read: the control
// event's ending also puts the answers file back just past the lines the
// run used, for the next reader.
TEST(ReadersInTurn, AControlEventLeavesTheOffsetPastTheLinesUsed) {
  TemporaryDirectory directory;
  testing_support::write_file(directory.file("answers.txt"),
                              answers(0, vaptab_test::long_table_last, 3) + "the rest\n");
  ChildOptions options;
  options.output_pipe_size = 4096;
  bool sent = false;
  const std::size_t dialog = vaptab_test::console::whole_dialog().size();
  options.script.push_back(testing_support::await_output(dialog));
  options.script.push_back(testing_support::act([&](int shell) {
    const int run = child_of(shell);
    if (run > 0 && testing_support::wait_until_writing(run, 1)) sent = ::kill(run, SIGINT) == 0;
  }));
  // Not read from the signal to the end: the run cannot finish its table
  // before the event ends it.
  options.script.push_back(testing_support::hold_output_until_exit());
  const ChildResult shell =
      run_script("{ \"$VAPTAB\" 2>a.err; echo $? >a.status; cat >rest.txt; } <answers.txt", directory.path(), options);
  ASSERT_TRUE(sent);
  ASSERT_EQ(shell.exit_status, 0) << shell.errors;
  EXPECT_EQ(testing_support::read_file(directory.file("a.status")), "130\n");
  EXPECT_EQ(testing_support::read_file(directory.file("a.err")),
            "vaptab: error (200): program aborting due to control-C event\r\n");
  EXPECT_EQ(testing_support::read_file(directory.file("rest.txt")), "the rest\n");
}

}  // namespace
