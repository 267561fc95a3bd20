// A set-up call of a program's spawn that fails is the start's failure,
// with its errno value, as a failing spawn is: the program is not started,
// and whoever asked is told why. The test's link wraps one call of each
// set-up object (-Wl,--wrap=...), and the wrap fails it when a case asks.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "textio/platform.h"

namespace {

// Which wrapped call fails, and with what; none when `error` is 0.
struct Refusal {
  std::string call;
  int error = 0;
};
Refusal refusal;  // global: the wraps have no other way in

int refused(const char* call) { return refusal.error != 0 && refusal.call == call ? refusal.error : 0; }

}  // namespace

extern "C" int __real_posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t*, int, int);
extern "C" int __wrap_posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* actions, int fd, int to) {
  if (const int error = refused("adddup2")) return error;
  return __real_posix_spawn_file_actions_adddup2(actions, fd, to);
}
extern "C" int __real_posix_spawnattr_setsigdefault(posix_spawnattr_t*, const sigset_t*);
extern "C" int __wrap_posix_spawnattr_setsigdefault(posix_spawnattr_t* settings, const sigset_t* signals) {
  if (const int error = refused("setsigdefault")) return error;
  return __real_posix_spawnattr_setsigdefault(settings, signals);
}
extern "C" int __real_posix_spawnattr_init(posix_spawnattr_t*);
extern "C" int __wrap_posix_spawnattr_init(posix_spawnattr_t* settings) {
  if (const int error = refused("attr_init")) return error;
  return __real_posix_spawnattr_init(settings);
}

namespace {

struct RefusalCase {
  const char* call;
  int error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.call; }

class SpawnSetUpRefused : public testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override { refusal = {GetParam().call, GetParam().error}; }
  void TearDown() override { refusal = {}; }
};

TEST_P(SpawnSetUpRefused, IsTheStartsFailure) {
  textio::ProgramRunner& system = *textio::system_platform().programs;
  const textio::ProgramRun run = system.run_program({"sh", "-c", "exit 0"}, 10000);
  EXPECT_EQ(run.error, GetParam().error);
  EXPECT_EQ(run.status, -1);  // nothing ran to an end

  const textio::PipedProgram piped = system.start_piped_program({"sh", "-c", "cat >/dev/null"});
  EXPECT_EQ(piped.error, GetParam().error);
  EXPECT_EQ(piped.pid, -1);
  EXPECT_EQ(piped.input_fd, -1);
  EXPECT_EQ(piped.errors_fd, -1);

  // Once the call takes its set-up again, the same start succeeds.
  refusal = {};
  EXPECT_EQ(system.run_program({"sh", "-c", "exit 5"}, 10000).status, 5);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Calls, SpawnSetUpRefused,
    testing::Values(RefusalCase{"adddup2", ENOMEM},          // a file action
                    RefusalCase{"attr_init", ENOMEM},        // the attributes themselves
                    RefusalCase{"setsigdefault", EINVAL}),   // an attribute
    [](const auto& info) { return std::string(info.param.call); });
// clang-format on

}  // namespace
