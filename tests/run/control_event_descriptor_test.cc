// The control-event thread whose descriptor fails it: a poll that reports
// the descriptor broken, or a read of it that fails, is not asked again in
// a loop. The thread leaves the control signals to their default actions
// instead, so that an event still ends the process, as in a process
// without the thread. Each case runs in a child process of its own, which
// waits for an event on a descriptor broken in the case's way; the test
// then sends it SIGINT, which must end it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ostream>
#include <string>
#include <thread>

#include "textio/platform.h"

namespace {

// The descriptor of the process's signalfd, -1 when it has none.
int signalfd_descriptor() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX] = {};
    if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "anon_inode:[signalfd]") {
      found = std::stoi(entry->d_name);
    }
  }
  ::closedir(listing);
  return found;
}

struct BrokenCase {
  const char* name;
  // Breaks the descriptor `fd`; false when it could not.
  bool (*breaks)(int fd);
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// poll reports it as no descriptor at all (POLLNVAL).
bool close_it(int fd) { return ::close(fd) == 0; }
// poll says it is readable, but every read fails (EISDIR).
bool put_a_directory_in_its_place(int fd) {
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  return directory >= 0 && ::dup2(directory, fd) == fd;
}

class BrokenEventDescriptor : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenEventDescriptor, LeavesTheEventToItsDefaultAction) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    textio::ControlEvents& system = *textio::system_platform().control_events;
    textio::prepare_process();
    if (!system.prepare_control_events()) ::_exit(10);
    const int fd = signalfd_descriptor();
    if (fd < 0 || !GetParam().breaks(fd)) ::_exit(11);
    system.wait_for_control_event();
    system.take_control_event();
    ::_exit(12);  // an event taken from a broken descriptor
  }
  // Time to reach the wait; then the event, which ends it by its default
  // action. A child that spins with the signal blocked is still there
  // after the test's patience.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(child, SIGINT);
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 100 && ended == 0; ++waited) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the event did not end the process";
  }
  ASSERT_EQ(ended, child);
  ASSERT_FALSE(WIFEXITED(status)) << "exit status " << WEXITSTATUS(status);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Breaks, BrokenEventDescriptor,
                         testing::Values(BrokenCase{"closed", close_it},
                                         BrokenCase{"unreadable", put_a_directory_in_its_place}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
