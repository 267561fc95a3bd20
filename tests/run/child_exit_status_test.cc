// The exit statuses of the programs that the system's platform starts,
// whatever SIGCHLD disposition the process has: one that discards them
// (ignored, or SA_NOCLDWAIT) is set aside only while a program started is
// not waited for, and is afterwards exactly what it was; any other, a
// handler among them, is never touched.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "textio/platform.h"

namespace {

void on_child(int) {}

struct DispositionCase {
  const char* name;
  void (*handler)(int);
  int flags;
};
void PrintTo(const DispositionCase& c, std::ostream* os) { *os << c.name; }

// What sigaction says of SIGCHLD, and the signals its handler blocks, as
// far as a test compares them.
struct Disposition {
  void (*handler)(int) = SIG_DFL;
  int flags = 0;
  std::string blocked;  // '1' for each signal of 1 to 64 in the mask

  bool operator==(const Disposition&) const = default;
};

Disposition current_disposition() {
  struct sigaction found {};
  ::sigaction(SIGCHLD, nullptr, &found);
  Disposition disposition{found.sa_handler, found.sa_flags, ""};
  for (int signal_number = 1; signal_number <= 64; ++signal_number) {
    disposition.blocked += sigismember(&found.sa_mask, signal_number) == 1 ? '1' : '0';
  }
  return disposition;
}

class ChildExitStatus : public testing::TestWithParam<DispositionCase> {
 protected:
  void SetUp() override {
    struct sigaction set {};
    set.sa_handler = GetParam().handler;
    set.sa_flags = GetParam().flags;
    sigemptyset(&set.sa_mask);
    sigaddset(&set.sa_mask, SIGUSR1);  // a mask of its own, which must come back too
    ASSERT_EQ(::sigaction(SIGCHLD, &set, &before_test_), 0);
    set_ = current_disposition();
  }
  void TearDown() override { ::sigaction(SIGCHLD, &before_test_, nullptr); }

  struct sigaction before_test_ {};
  Disposition set_;  // as the test set it, read back
};

TEST_P(ChildExitStatus, IsReadAndTheDispositionIsLeftAsItWas) {
  textio::ProgramRunner& system = *textio::system_platform().programs;
  textio::Files& files = *textio::system_platform().files;

  const textio::ProgramRun run = system.run_program({"sh", "-c", "echo said; exit 3"}, 10000);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "said\n");
  EXPECT_EQ(current_disposition(), set_) << "after a program run to its end";

  const textio::PipedProgram piped = system.start_piped_program({"sh", "-c", "cat >/dev/null; exit 4"});
  ASSERT_EQ(piped.error, 0);
  files.close(piped.input_fd);
  std::string errors;
  EXPECT_EQ(system.wait_for_program(piped.pid, piped.errors_fd, 10000, errors), 4);
  files.close(piped.errors_fd);
  EXPECT_EQ(current_disposition(), set_) << "after a piped program waited for";

  // A program that is not installed leaves nothing to wait for.
  EXPECT_EQ(system.run_program({"vaptab-no-such-program"}, 10000).error, ENOENT);
  EXPECT_EQ(current_disposition(), set_) << "after a program that could not be started";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dispositions, ChildExitStatus,
    testing::Values(DispositionCase{"ignored", SIG_IGN, 0},                     // trap '' CHLD
                    DispositionCase{"ignored_restarting", SIG_IGN, SA_RESTART},
                    DispositionCase{"no_child_wait", SIG_DFL, SA_NOCLDWAIT},
                    DispositionCase{"default", SIG_DFL, 0},
                    DispositionCase{"handler", on_child, SA_RESTART | SA_NOCLDSTOP}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
