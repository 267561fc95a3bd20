// The console of the platform: whether a descriptor is a terminal and
// whether it has hung up, and the user's locale and environment. The system's own is made
// by its platform folder (posix/, win32/); a test puts its own in place
// (platform.h).
#pragma once

#include <string>

namespace textio {

class Console {
 public:
  virtual ~Console() = default;

  /// True when the descriptor is a terminal.
  virtual bool is_terminal(int fd) = 0;
  /// True when the descriptor was a terminal whose far side has gone (a
  /// hang-up): the terminal refuses even to say that it is one.
  virtual bool terminal_hung_up(int fd) = 0;
  /// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG) as the
  /// C library names it ("UTF-8", "EUC-JP", "ANSI_X3.4-1968", ...), or an
  /// empty string when the locale cannot be set. The program's own locale
  /// stays "C".
  virtual std::string locale_codeset() = 0;
  /// The value of an environment variable, "" when it is not set.
  virtual std::string environment_variable(const std::string& name) = 0;
};

}  // namespace textio
