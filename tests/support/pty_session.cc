/*
 * Forks a child onto a new pseudo-terminal and drives it from the master side. Bytes the child
 * writes, and the echo of typed keys, collect in one growing screen buffer, filled by a single
 * polling read that both awaiting text and waiting for the exit go through. Collecting the exit
 * status clears the process id, so the destructor kills and reaps only a child that is still
 * uncollected.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

PtySession::PtySession(const std::string& program, const std::string& directory, const PtyOptions& options) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const bool errors_apart = options.errors_apart;
  int errors_pipe[2] = {-1, -1};
  if (errors_apart && ::pipe2(errors_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  termios settings{};
  cfmakeraw(&settings);
  // These assignments replace the flags cfmakeraw set; output flags of 0 keep LF from becoming CR
  // LF.
  settings.c_iflag = ICRNL | IXON;  // Ctrl+S stops the output, Ctrl+Q restarts it
  settings.c_oflag = 0;             // output passed on unchanged
  settings.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  settings.c_cflag = CS8 | CREAD;
  settings.c_cc[VINTR] = 0x03;
  settings.c_cc[VQUIT] = 0x1c;
  settings.c_cc[VERASE] = 0x7f;
  settings.c_cc[VEOF] = 0x04;
  settings.c_cc[VSTOP] = 0x13;
  settings.c_cc[VSTART] = 0x11;
  settings.c_cc[VMIN] = 1;
  cfsetspeed(&settings, B38400);
  winsize size{24, 80, 0, 0};
  pid_ = ::forkpty(&master_, nullptr, &settings, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Both pipe ends are close-on-exec, but the duplicate on descriptor 2 is not, so it alone
    // survives execv.
    if (errors_apart) ::dup2(errors_pipe[1], 2);
    // Under ThreadSanitizer the program's exit is not held back.
    const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
    const std::string tsan = std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":atexit_sleep_ms=0";
    ::setenv("TSAN_OPTIONS", tsan.c_str(), 1);
    // A signal mask is inherited through fork and exec; a signal blocked in the test would stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) ::unsetenv(name);
    // putenv keeps the pointer, not a copy; the strings stay valid in the child's memory until
    // execv.
    for (const std::string& entry : options.environment) ::putenv(const_cast<char*>(entry.c_str()));
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // With the parent's write end left open, errors() would never see the end of the pipe.
  if (errors_apart) {
    ::close(errors_pipe[1]);
    errors_ = errors_pipe[0];
  }
}

// The -1 makes later reads return false at once and stops the destructor from closing the
// descriptor twice.
void PtySession::hang_up() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// Ends at end of file, on an error, or after ten seconds without a byte.
std::string PtySession::errors() {
  std::string bytes;
  if (errors_ < 0) return bytes;
  char buffer[4096];
  for (;;) {
    pollfd fd{errors_, POLLIN, 0};
    if (::poll(&fd, 1, 10000) <= 0) break;
    const ssize_t n = ::read(errors_, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (errors_ >= 0) ::close(errors_);
}

bool PtySession::read_some(double seconds) {
  if (master_ < 0) return false;
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(seconds * 1000));
  if (ready <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once the program has closed the terminal
  screen_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// The search resumes behind the last match: with "A? B? " on the screen, awaiting "? " twice
// matches at 1, then at 4, leaving awaited_ at 6.
bool PtySession::await(const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const auto found = screen_.find(text, awaited_);
    if (found != std::string::npos) {
      awaited_ = found + text.size();
      return true;
    }
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !read_some(left)) return false;
  }
}

void PtySession::type(const std::string& keys) {
  if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the terminal failed");
  }
}

// Drains the screen first, since a program blocked on a full terminal could not exit. The deadline
// starts only after that; -2 means still running, with pid_ kept for the destructor.
int PtySession::wait_for_exit(double seconds) {
  while (read_some(seconds)) {
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) return -2;
    ::usleep(10000);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
