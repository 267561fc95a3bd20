// The built program under the conditions that whoever starts it can hand
// down: closed standard descriptors, signals ignored by nohup or a
// background job, non-blocking descriptors, resource limits, a table file
// that is not a regular file, a current directory that cannot be reached by
// its whole path, a control event while standard error is full, and a file
// system that fills up in the middle of the table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

const std::string whole_dialog = console::whole_dialog();

using vaptab_test::report::system_text;

// What an ordinary run with the same answers leaves: its table file, or its
// console when the table goes there. Each is made once.
const VaptabRun& ordinary_run(const std::string& answer_lines) {
  static std::map<std::string, VaptabRun> runs;
  auto found = runs.find(answer_lines);
  if (found == runs.end()) {
    TemporaryDirectory directory;
    ChildOptions options;
    options.script = testing_support::whole_input(answer_lines);
    found = runs.emplace(answer_lines, run_vaptab_in(directory, options)).first;
    EXPECT_EQ(found->second.exit_status, 0) << found->second.errors;
  }
  return found->second;
}

// ---------------------------------------------------------------------------
// A descriptor of 0, 1 or 2 closed at start stays closed for the program, and
// no file that it opens takes its number.

struct ClosedCase {
  const char* name;
  int closed_fd;
  std::string answers;
  std::optional<std::string> existing_file;
  int status;
  std::string console;
  std::string report_lines;  // of a closed standard error: none can be seen
  /// Checks the table file afterwards.
  std::function<void(const std::optional<std::string>& file)> check_file;
};
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

const std::string older_table = "an older table\r\n";

void unchanged_older_table(const std::optional<std::string>& file) { EXPECT_EQ(file, older_table); }
void no_file(const std::optional<std::string>& file) { EXPECT_FALSE(file); }
// The two rows before the math failure, and not a byte of a report.
void two_rows_and_no_report(const std::optional<std::string>& file) {
  ASSERT_TRUE(file);
  const TableView view = view_table(*file);
  EXPECT_EQ(view.shape, "TA_H_RR");
  EXPECT_TRUE(view.ends_with_line_end);
  EXPECT_EQ(file->find("vaptab"), std::string::npos);
  EXPECT_EQ(file->find("run-time error"), std::string::npos);
}

const ClosedCase closed_cases[] = {
    // The end of input at the ready pause: the file is connected but gets
    // no record, so it keeps its content; the report has nowhere to go.
    {"ErrorsWithTheFile", 2, "0\n370\n4\n1\n", older_table, 24, whole_dialog, "", unchanged_older_table},
    // Two rows, then exp overflows at 2720 °C.
    {"ErrorsWithAMathFailure", 2, answers(2700, 2800, 1), std::nullopt, 3, whole_dialog, "", two_rows_and_no_report},
    // No printer on this machine: the connect fails.
    {"ErrorsWithThePrinter", 2, answers(0, 10, 2), std::nullopt, 29, console::up_to_output_menu(), "", no_file},
    {"Input", 0, "", std::nullopt, 39, console::banner(),
     system_text(EBADF) + "vaptab: severe (39): error during read, unit -4, file CONIN$\r\n", no_file},
    // The title is refused, and so is the LF that the close owes for it.
    {"Output", 1, answers(0, 10, 1), std::nullopt, 28, "",
     system_text(EBADF) + "vaptab: severe (38): error during write, unit 0, file CON\r\n" +
         "vaptab: severe (28): CLOSE error, unit 0, file CON\r\n",
     no_file},
};

class ClosedAtStart : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedAtStart, StaysClosedAndIsTakenByNoFile) {
  const ClosedCase& c = GetParam();
  if (c.answers == answers(0, 10, 2) && std::filesystem::exists("/dev/lp0")) GTEST_SKIP() << "a printer is here";
  TemporaryDirectory directory;
  if (c.existing_file) testing_support::write_file(directory.file(table_file_name), *c.existing_file);
  ChildOptions options;
  options.script = testing_support::whole_input(c.answers);
  options.start_without_input = c.closed_fd == 0;
  options.start_without_output = c.closed_fd == 1;
  options.start_without_errors = c.closed_fd == 2;
  // No CUPS client on the PATH either: the printer is not found.
  if (c.answers == answers(0, 10, 2)) options.extra_environment.push_back("PATH=" + directory.path());
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, c.status);
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.report_lines(), c.report_lines);
  c.check_file(run.table_file);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(StandardDescriptors, ClosedAtStart, testing::ValuesIn(closed_cases),
                         [](const testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// A console control signal that the program was started with ignored (nohup,
// trap '' HUP, a background job) stays ignored: the run goes on to its end.

struct IgnoredCase {
  const char* name;
  int signal;
};
void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredAtStart : public testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredAtStart, StaysIgnoredAndTheTableIsComplete) {
  const std::string all_answers = answers(0, 100, 1);
  TemporaryDirectory directory;
  ChildOptions options;
  options.ignored_signals = {GetParam().signal};
  bool sent = false;
  options.script = {
      testing_support::write_input("0\n"),
      testing_support::await_output(console::banner().size() + console::ask_last().size()),
      // At the last-temperature question; the rest of the answers follow
      // once a signal that was taken would have ended the run.
      testing_support::act([&](int pid) {
        if (testing_support::wait_until_reading(pid, 0)) sent = ::kill(pid, GetParam().signal) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }),
      testing_support::write_input(all_answers.substr(2)),
  };
  const VaptabRun run = run_vaptab_in(directory, options);
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, whole_dialog);
  EXPECT_EQ(run.table_file, ordinary_run(all_answers).table_file);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtStart,
                         testing::Values(IgnoredCase{"Interrupt", SIGINT}, IgnoredCase{"Quit", SIGQUIT},
                                         IgnoredCase{"HangUp", SIGHUP}),
                         [](const testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// A standard descriptor left non-blocking by another program is waited for
// when it is not ready, never taken as a refusal.

struct NonBlockingCase {
  const char* name;
  int fd;
};
void PrintTo(const NonBlockingCase& c, std::ostream* os) { *os << c.name; }

class NonBlocking : public testing::TestWithParam<NonBlockingCase> {};

TEST_P(NonBlocking, IsWaitedForUntilReady) {
  const NonBlockingCase& c = GetParam();
  TemporaryDirectory directory;
  ChildOptions options;
  options.nonblocking = {c.fd};
  std::string expected_console;
  std::string expected_errors;
  int expected_status = 0;
  if (c.fd == 0) {
    // Nothing to read at the first question: the answers come later.
    options.script = {
        testing_support::await_output(console::banner().size()),
        // Time to find nothing there and wait.
        testing_support::act([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }),
        testing_support::write_input(answers(0, 100, 1)),
    };
    expected_console = whole_dialog;
  } else if (c.fd == 1) {
    // A long table on the console behind a small pipe and a slow reader.
    options.output_pipe_size = 4096;
    options.script = testing_support::whole_input(answers(0, vaptab_test::long_table_last, 3));
    options.script.push_back(testing_support::pause_after_each_output(std::chrono::microseconds(300)));
    expected_console = ordinary_run(answers(0, vaptab_test::long_table_last, 3)).console;
  } else {
    // A full standard error, read only a while after the report has begun.
    options.error_pipe_size = 4096;
    options.error_pipe_prefill = 4096;
    options.script = {
        testing_support::close_input(),
        testing_support::hold_errors(),
        testing_support::await_output(1),
        testing_support::release_errors_after(std::chrono::milliseconds(300)),
    };
    expected_console = console::banner();
    expected_errors = std::string(4096, '#') + "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n";
    expected_status = 24;
  }
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, expected_status) << run.report();
  EXPECT_EQ(run.console, expected_console);
  if (c.fd == 2) {
    EXPECT_EQ(run.errors.substr(0, run.errors.find("Image ")), expected_errors);
  } else {
    EXPECT_EQ(run.errors, "");
  }
  if (c.fd == 0) {
    EXPECT_EQ(run.table_file, ordinary_run(answers(0, 100, 1)).table_file);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(StandardDescriptors, NonBlocking,
                         testing::Values(NonBlockingCase{"Input", 0}, NonBlockingCase{"Output", 1},
                                         NonBlockingCase{"Errors", 2}),
                         [](const testing::TestParamInfo<NonBlockingCase>& info) {
                           return std::string(info.param.name);
                         });
// clang-format on

// ---------------------------------------------------------------------------
// A table file that is not a regular file takes the table as it is written;
// only a regular file is cut behind the first record.

TEST(TableFileKind, AFifoGetsTheWholeTable) {
  const std::string all_answers = answers(0, 100, 1);
  TemporaryDirectory directory;
  const std::string path = directory.file(table_file_name);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  // Held open for reading, so that what the program writes stays in the FIFO.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ChildOptions options;
  options.script = testing_support::whole_input(all_answers);
  const VaptabRun run = run_vaptab_in(directory, options);
  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(run.exit_status, 0) << run.report();
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(received, ordinary_run(all_answers).table_file);
}

TEST(TableFileKind, ALinkToDevNullTakesTheTable) {
  TemporaryDirectory directory;
  std::filesystem::create_symlink("/dev/null", directory.file(table_file_name));
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 100, 1));
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, 0) << run.report();
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, whole_dialog);
}

// ---------------------------------------------------------------------------
// The table file is opened by its own name in the current directory, which
// need not be reachable by its whole path.

// A directory far below `top`, whose whole path is longer than the system
// takes in one piece; made and removed one component at a time.
class DeepDirectory {
 public:
  explicit DeepDirectory(const std::string& top) : top_(top) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    path_ = top;
    for (int level = 0; level < levels; ++level) {
      ::mkdirat(fd, component.c_str(), 0777);
      const int next = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
      path_ += "/" + component;
    }
    deepest_ = fd;
  }
  ~DeepDirectory() {
    ::close(deepest_);
    const std::string command = "rm -rf '" + top_ + "/" + component + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << top_;
  }
  const std::string& path() const { return path_; }
  std::optional<std::string> read(const std::string& name) const {
    const int fd = ::openat(deepest_, name.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return content;
  }

 private:
  static constexpr int levels = 22;
  const std::string component = std::string(200, 'd');
  std::string top_;
  std::string path_;
  int deepest_ = -1;
};

TEST(CurrentDirectory, APathLongerThanTheSystemTakesInOnePiece) {
  const std::string all_answers = answers(0, 100, 1);
  TemporaryDirectory directory;
  DeepDirectory deep(directory.path());
  ASSERT_GT(deep.path().size(), 4096u);
  ChildOptions options;
  options.script = testing_support::whole_input(all_answers);
  const VaptabRun child = vaptab_test::run_vaptab_at(deep.path(), options);
  EXPECT_EQ(child.exit_status, 0) << child.errors;
  EXPECT_EQ(child.errors, "");
  EXPECT_EQ(deep.read(table_file_name), ordinary_run(all_answers).table_file);
}

// Permissions do not bite for root, so these run as an unprivileged user,
// in a writable directory under a parent that only root may enter.
struct PrivateParentCase {
  const char* name;
  std::optional<std::string> existing_read_only_file;
  int status;
};
void PrintTo(const PrivateParentCase& c, std::ostream* os) { *os << c.name; }

class UnderAPrivateParent : public testing::TestWithParam<PrivateParentCase> {};

TEST_P(UnderAPrivateParent, TheFileIsOpenedAndNamedByItsWholePath) {
  const PrivateParentCase& c = GetParam();
  const std::string all_answers = answers(0, 100, 1);
  TemporaryDirectory top;
  const std::string parent = top.file("private");
  const std::string work = parent + "/work";
  ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(work.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(work.c_str(), 0777), 0);
  const std::string path = work + "/" + table_file_name;
  if (c.existing_read_only_file) testing_support::write_file(path, *c.existing_read_only_file, 0444);
  ChildOptions options;
  options.script = testing_support::whole_input(all_answers);
  options.as_nobody = true;
  const VaptabRun child = vaptab_test::run_vaptab_at(work, options);
  EXPECT_EQ(child.exit_status, c.status);
  if (c.existing_read_only_file) {
    // Opened for reading only, and named in the report by its whole path.
    EXPECT_EQ(child.errors.substr(0, child.errors.find("Image ")),
              "vaptab: severe (47): write to READONLY file, unit 6, file " + path + "\r\n");
    EXPECT_EQ(testing_support::read_file(path), c.existing_read_only_file);
  } else {
    EXPECT_EQ(child.errors, "");
    EXPECT_EQ(testing_support::read_file(path), ordinary_run(all_answers).table_file);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AsAnUnprivilegedUser, UnderAPrivateParent,
                         testing::Values(PrivateParentCase{"NewFile", std::nullopt, 0},
                                         PrivateParentCase{"ReadOnlyFile", "old\r\n", 47}),
                         [](const testing::TestParamInfo<PrivateParentCase>& info) {
                           return std::string(info.param.name);
                         });
// clang-format on

// ---------------------------------------------------------------------------
// Ctrl+C while standard error is full: the report waits for its reader, and
// meanwhile the dialog takes no answer and writes nothing.

TEST(InterruptWithErrorsFull, StopsTheDialogBeforeTheReportIsOut) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.error_pipe_size = 4096;
  options.error_pipe_prefill = 4096;
  bool sent = false;
  bool reporting = false;
  options.script = {
      testing_support::hold_errors(),
      testing_support::await_output(console::banner().size()),
      testing_support::act([&](int pid) {
        if (testing_support::wait_until_reading(pid, 0)) sent = ::kill(pid, SIGINT) == 0;
        // The answers come once the report waits for room.
        reporting = testing_support::wait_until_some_thread_writing(pid, 2);
      }),
      testing_support::write_input(answers(0, 100, 3)),
      testing_support::release_errors_after(std::chrono::milliseconds(500)),
  };
  const VaptabRun run = run_vaptab_in(directory, options);
  ASSERT_TRUE(sent);
  ASSERT_TRUE(reporting);
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.errors, std::string(4096, '#') + "vaptab: error (200): program aborting due to control-C event\r\n");
  // The answers came, but no question after the first was asked.
  EXPECT_EQ(run.console, console::banner());
  EXPECT_FALSE(run.table_file);
}

// ---------------------------------------------------------------------------
// A file system that fills up in the middle of the table: the file keeps
// whole records only.

class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& where) : where_(where) {
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=16k,mode=0777") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

TEST(FullFileSystem, LeavesWholeRecordsOnly) {
  TemporaryDirectory directory;
  SmallFileSystem file_system(directory.path());
  if (!file_system.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  const std::string path = directory.file(table_file_name);
  ChildOptions options;
  options.script = testing_support::whole_input(answers(0, vaptab_test::long_table_last, 1));
  const VaptabRun run = run_vaptab_in(directory, options);
  const std::string write_error =
      system_text(ENOSPC) + "vaptab: severe (38): error during write, unit 6, file " + path + "\r\n";
  // Taking the torn record back frees room for the LF the close owes,
  // unless the refused record had not begun to be written.
  if (run.exit_status == 28) {
    EXPECT_EQ(run.report_lines(), write_error + "vaptab: severe (28): CLOSE error, unit 6, file " + path + "\r\n");
  } else {
    EXPECT_EQ(run.exit_status, 38);
    EXPECT_EQ(run.report_lines(), write_error);
  }
  ASSERT_TRUE(run.table_file);
  const std::string& table = *run.table_file;
  const std::string& whole = *ordinary_run(answers(0, vaptab_test::long_table_last, 1)).table_file;
  ASSERT_GT(table.size(), 1000u);
  ASSERT_LT(table.size(), whole.size());
  // Every record ends with its CR; at most the close's LF follows.
  const std::string records = table.back() == '\n' ? table.substr(0, table.size() - 1) : table;
  EXPECT_EQ(records.back(), '\r');
  EXPECT_EQ(whole.compare(0, records.size(), records), 0) << "the file is not the table's beginning";
  EXPECT_EQ(table.back() == '\n', run.exit_status == 38);
}

// ---------------------------------------------------------------------------
// A small address-space limit: from the smallest at which the loader itself
// still starts the program, through the band in which no thread can be
// started for the control events (or anything else allocated), every run
// ends as it would without the limit, in every mode. Sanitizers cannot
// start under such a limit.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct AddressSpaceCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
};
void PrintTo(const AddressSpaceCase& c, std::ostream* os) { *os << c.name; }

class SmallAddressSpace : public testing::TestWithParam<AddressSpaceCase> {};

TEST_P(SmallAddressSpace, EveryLimitAboveTheLoadersOwnEndsTheRunAsWithout) {
  if (sanitized) GTEST_SKIP() << "a sanitizer's start-up needs more address space";
  const AddressSpaceCase& c = GetParam();
  const auto run_under = [&](std::optional<unsigned long> limit) {
    TemporaryDirectory directory;
    ChildOptions options;
    options.script = testing_support::whole_input(c.input);
    options.address_space_limit = limit;
    return run_vaptab_in(directory, options, c.arguments);
  };
  const VaptabRun unlimited = run_under(std::nullopt);
  ASSERT_EQ(unlimited.exit_status, 0) << unlimited.errors;
  // The loader that cannot map a library or its thread's data ends the
  // program with 127 (which the program's own endings never give) before
  // any of it runs; the smallest limit at which it does not, by bisection
  // in pages.
  const auto loader_fails = [](const VaptabRun& run) { return run.exit_status == 127; };
  constexpr unsigned long page = 4096;
  unsigned long failing = 256;       // pages: 1 MiB, far too small
  unsigned long starting = 64 << 8;  // 64 MiB, far more than enough
  // Lower still, the kernel cannot map the program and its loader at all
  // and kills it in exec with SIGSEGV, before the loader runs: the bracket
  // starts at a limit where the loader runs and fails.
  VaptabRun lowest = run_under(failing * page);
  while (lowest.signal == SIGSEGV && failing < starting / 2) {
    failing += 64;
    lowest = run_under(failing * page);
  }
  ASSERT_TRUE(loader_fails(lowest)) << "limit " << failing * page / 1024 << " KiB: status " << lowest.exit_status
                                    << ", signal " << lowest.signal;
  ASSERT_FALSE(loader_fails(run_under(starting * page)));
  while (starting - failing > 1) {
    const unsigned long middle = (failing + starting) / 2;
    (loader_fails(run_under(middle * page)) ? failing : starting) = middle;
  }
  // The band lies within half a MiB above it: the thread's stack, the heap.
  for (unsigned long pages = starting; pages < starting + 128; ++pages) {
    SCOPED_TRACE("limit " + std::to_string(pages * page / 1024) + " KiB");
    const VaptabRun run = run_under(pages * page);
    ASSERT_EQ(run.signal, 0) << run.errors;
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.console, unlimited.console);
    EXPECT_EQ(run.table_file, unlimited.table_file);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Modes, SmallAddressSpace,
    testing::Values(AddressSpaceCase{"dialog_to_the_file", {}, answers(0, 100, 1)},
                    AddressSpaceCase{"dialog_to_the_console", {}, answers(0, 100, 3)},
                    AddressSpaceCase{"version", {"--version"}, ""},
                    AddressSpaceCase{"table_of_the_command_line", {"0", "100"}, ""},
                    AddressSpaceCase{"csv_of_the_command_line", {"--format=csv", "0", "100"}, ""},
                    AddressSpaceCase{"json_by_pressure", {"--format=json", "--pressure", "0.5", "5"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
