// The wait for a piped program (lp) keeps its last words: what it writes on
// its standard error just before it ends is read even when its end is seen
// before its words. lp's reason for failing a job is the line that stands
// above the close's report, and lp writes it and exits at once.
//
// That order is a matter of microseconds in a real run, so this test makes
// it certain: its link wraps waitpid (-Wl,--wrap=waitpid), and the wrap, at
// the wait's first look at lp, ends lp's input and lets lp write its words
// and end before the look answers. The drain's reads before that look found
// nothing, as lp was still reading its input; only a read after lp's end
// can give them.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "textio/platform.h"

namespace {

// The program whose first look is slowed, and its input, which that look
// ends (-1 once it has).
struct SlowedLook {
  pid_t pid = -1;
  int input_fd = -1;
};
SlowedLook slowed;  // global: the wrap of waitpid has no other way in

}  // namespace

extern "C" pid_t __real_waitpid(pid_t pid, int* status, int options);

/// waitpid, except that the first look without waiting (WNOHANG) at the
/// slowed program first ends its input and waits, leaving it unreaped,
/// until it has ended.
extern "C" pid_t __wrap_waitpid(pid_t pid, int* status, int options) {
  if (pid == slowed.pid && (options & WNOHANG) != 0 && slowed.input_fd >= 0) {
    ::close(std::exchange(slowed.input_fd, -1));
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
  }
  return __real_waitpid(pid, status, options);
}

namespace {

// lp failing a job, as the stand-in of tests/run/print_programs/ does: it
// reads the job to its end, then says why and exits 1.
constexpr const char* failing_lp =
    "cat >/dev/null; echo 'lp: Error - unable to queue from stdin - Internal Server Error.' >&2; exit 1";

TEST(ProgramWait, ReadsTheLastWordsOfAProgramWhoseEndIsSeenFirst) {
  textio::ProgramRunner& system = *textio::system_platform().programs;
  const textio::PipedProgram lp = system.start_piped_program({"sh", "-c", failing_lp});
  ASSERT_EQ(lp.error, 0);
  slowed = {lp.pid, lp.input_fd};
  std::string errors;
  // The limit only keeps a broken wait from hanging the test.
  const int status = system.wait_for_program(lp.pid, lp.errors_fd, 10000, errors);
  const bool looked = slowed.input_fd < 0;
  if (!looked) {
    ::close(slowed.input_fd);
    __real_waitpid(lp.pid, nullptr, 0);
  }
  slowed = {};
  textio::system_platform().files->close(lp.errors_fd);
  ASSERT_TRUE(looked) << "the wait never looked at lp without waiting";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors, "lp: Error - unable to queue from stdin - Internal Server Error.\n");
}

}  // namespace
