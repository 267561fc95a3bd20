// A control event that comes together with a failure of the console or the
// keyboard: a terminal that goes away (its read or write fails a moment
// before the hang-up signal arrives), and Ctrl+C to a pipeline whose reader
// dies of the same Ctrl+C (the write meets a broken pipe). The event's
// ending is the one taken, run after run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"

namespace {

constexpr int runs = 20;

const std::string window_closed = "vaptab: error (200): program aborting due to window-CLOSE event\r\n";
const std::string interrupted = "vaptab: error (200): program aborting due to control-C event\r\n";

using vaptab_test::console::shown;

struct HangUpMoment {
  const char* name;
  bool mid_table;
};
void PrintTo(const HangUpMoment& moment, std::ostream* os) { *os << moment.name; }

class TerminalGoesAway : public testing::TestWithParam<std::tuple<HangUpMoment, int>> {};

TEST_P(TerminalGoesAway, EndsAsTheWindowCloseEvent) {
  const HangUpMoment& moment = std::get<0>(GetParam());
  TemporaryDirectory directory;
  testing_support::PtyOptions options;
  options.errors_apart = true;
  PtySession session(VAPTAB_BINARY, directory.path(), options);
  if (moment.mid_table) {
    // The long table on the terminal (destination 3).
    const std::pair<std::string, std::string> dialog[] = {
        {shown(texts::first_temperature_prompt), "0\r"},
        {shown(texts::last_temperature_prompt), std::to_string(vaptab_test::long_table_last) + "\r"},
        {shown(texts::pitch_prompt), "4\r"},
        {shown(texts::output_prompt), "3\r"}};
    for (const auto& [prompt, answer] : dialog) {
      ASSERT_TRUE(session.await(prompt)) << session.screen();
      session.type(answer);
    }
    ASSERT_TRUE(session.await(std::string(texts::ready_message))) << session.screen();
    // Ctrl+S first: the terminal holds the output back, so the table's first
    // record waits in its write until the terminal goes.
    session.type("\x13\r");
    ASSERT_TRUE(testing_support::wait_until_writing(session.pid(), 1)) << session.screen();
  } else {
    ASSERT_TRUE(session.await(shown(texts::first_temperature_prompt))) << session.screen();
    session.type("0\r");
    ASSERT_TRUE(session.await(shown(texts::last_temperature_prompt))) << session.screen();
    ASSERT_TRUE(testing_support::wait_until_reading(session.pid(), 0)) << session.screen();
  }
  session.hang_up();
  const int status = session.wait_for_exit();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(session.errors(), window_closed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, TerminalGoesAway,
                         testing::Combine(testing::Values(HangUpMoment{"AtAQuestion", false},
                                                          HangUpMoment{"MidTable", true}),
                                          testing::Range(0, runs)),
                         [](const testing::TestParamInfo<std::tuple<HangUpMoment, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });
// clang-format on

// `vaptab | sleep 100` with the table on the console: the reader never
// reads, so the program waits in a write to the full pipe when Ctrl+C
// reaches the pipeline. A signal to a process group reaches its members
// one at a time, so the reader may die, and the write meet a broken pipe,
// before the program has its Ctrl+C: a loaded machine can leave a gap of
// milliseconds between the two.
struct InterruptMoment {
  const char* name;
  int reader_first_milliseconds;  // -1: the whole group at once
};
void PrintTo(const InterruptMoment& moment, std::ostream* os) { *os << moment.name; }

class InterruptedPipeline : public testing::TestWithParam<std::tuple<InterruptMoment, int>> {};

bool interrupt(int pid, const InterruptMoment& moment) {
  if (moment.reader_first_milliseconds < 0) return ::kill(-pid, SIGINT) == 0;
  const std::vector<int> readers = testing_support::other_group_members(pid);
  if (readers.size() != 1 || ::kill(readers.front(), SIGINT) != 0) return false;
  ::usleep(moment.reader_first_milliseconds * 1000);
  return ::kill(pid, SIGINT) == 0;
}

TEST_P(InterruptedPipeline, EndsAsTheControlCEvent) {
  const InterruptMoment& moment = std::get<0>(GetParam());
  TemporaryDirectory directory;
  ChildOptions options;
  options.output_to_program = {"sleep", "100"};
  options.output_pipe_size = 4096;
  bool sent = false;
  options.script = testing_support::whole_input(vaptab_test::answers(0, vaptab_test::long_table_last, 3));
  options.script.push_back(testing_support::act([&](int pid) {
    if (testing_support::wait_until_writing(pid, 1)) sent = interrupt(pid, moment);
  }));
  const VaptabRun run = run_vaptab_in(directory, options);
  ASSERT_TRUE(sent) << "the program never filled the pipe";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.errors, interrupted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, InterruptedPipeline,
                         testing::Combine(testing::Values(InterruptMoment{"WholeGroup", -1},
                                                          InterruptMoment{"ReaderFirst", 5}),
                                          testing::Range(0, runs)),
                         [](const testing::TestParamInfo<std::tuple<InterruptMoment, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });
// clang-format on

}  // namespace
