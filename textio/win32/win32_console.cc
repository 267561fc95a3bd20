// The console of the Windows platform (textio/README.md).
#include "textio/win32/win32_console.h"

#include <windows.h>

#include <string>

namespace textio {

bool Win32Console::is_terminal(int fd) { return is_console(files_.handle_of(fd)); }

// A console does not hang up; its window's closing is a control event.
bool Win32Console::terminal_hung_up(int) { return false; }

// The console's output code page ("CP932", "CP437", ...), or without a
// console the system's ANSI code page. The program's bytes are code page
// 932: a console of another code page is shown them as UTF-16 by write.
std::string Win32Console::locale_codeset() {
  const UINT console = ::GetConsoleOutputCP();
  return "CP" + std::to_string(console != 0 ? console : ::GetACP());
}

std::string Win32Console::environment_variable(const std::string& name) {
  std::string value(256, '\0');
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length < value.size()) {
      value.resize(length);  // 0 when it is not set
      return value;
    }
    value.resize(length);
  }
}

}  // namespace textio
