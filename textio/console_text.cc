#include "textio/console_text.h"

#include <cerrno>
#include <string>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

int write_console_text(std::string_view text) {
  std::string converted;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = console_bytes(text.substr(0, length), converted);
    text.remove_prefix(length);
    while (!line.empty()) {
      const IoResult written = platform().write(Platform::standard_output, line.data(), line.size());
      if (written.count < 0) return written.error;
      if (written.count == 0) return EIO;
      line.remove_prefix(static_cast<std::size_t>(written.count));
    }
  }
  return 0;
}

}  // namespace textio
