// The console of the POSIX platform (README.md).
#include "textio/posix/posix_console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>

namespace textio {

bool PosixConsole::is_terminal(int fd) { return !files_.closed_at_start(fd) && ::isatty(fd) == 1; }

bool PosixConsole::terminal_hung_up(int fd) {
  if (files_.closed_at_start(fd)) return false;
  termios settings{};
  return ::tcgetattr(fd, &settings) != 0 && errno == EIO;
}

std::string PosixConsole::locale_codeset() {
  // Only asked, then put back: every other use of the C library goes on
  // in the "C" locale the program starts in.
  if (::setlocale(LC_CTYPE, "") == nullptr) return {};
  std::string codeset = ::nl_langinfo(CODESET);
  ::setlocale(LC_CTYPE, "C");
  return codeset;
}

std::string PosixConsole::environment_variable(const std::string& name) {
  const char* value = ::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace textio
