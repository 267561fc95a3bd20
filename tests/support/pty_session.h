// Runs a program on a pseudo-terminal, so that a test can type answers one
// line at a time as a person would and read the screen's bytes, the
// terminal's own echo included (test-only).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PtyOptions {
  std::vector<std::string> arguments;  ///< the program's arguments
  /// "NAME=value" entries set in the program's environment. LANG, LC_ALL and
  /// LC_CTYPE are removed first, so the program runs in the C locale unless
  /// an entry here chooses another.
  std::vector<std::string> environment;
  /// Standard error on a pipe of its own instead of the terminal, so that
  /// what the program reports survives the terminal (see errors()).
  bool errors_apart = false;
};

class PtySession {
 public:
  /// Starts `program` in `directory` on a new pseudo-terminal whose output
  /// is passed on unchanged (no CR added before LF), with echo and line
  /// editing on.
  PtySession(const std::string& program, const std::string& directory, const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Reads the screen until `text` has appeared behind what was already
  /// awaited, or `seconds` have passed; returns whether it appeared.
  bool await(const std::string& text, double seconds = 10);
  /// Types the bytes, as the keyboard would send them.
  void type(const std::string& keys);
  /// Waits for the program to end and reads the rest of the screen;
  /// returns the exit status, or -1 when a signal ended it.
  int wait_for_exit(double seconds = 10);
  /// Closes the terminal's far side, as a terminal window that is closed:
  /// the program's terminal hangs up. The screen is read no more.
  void hang_up();
  /// Everything the program wrote to standard error (errors_apart only),
  /// read to its end; call after wait_for_exit.
  std::string errors();
  /// Every byte the screen received so far.
  const std::string& screen() const { return screen_; }
  int pid() const { return pid_; }

 private:
  bool read_some(double seconds);
  int master_ = -1;
  int errors_ = -1;
  int pid_ = -1;
  std::string screen_;
  std::size_t awaited_ = 0;
};

}  // namespace testing_support
