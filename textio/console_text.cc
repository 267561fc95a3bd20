/*
 * Converts and writes the text line by line, so that a line the conversion refuses goes out
 * unchanged while the others are still converted.
 */
#include "textio/console_text.h"

#include <string>

#include "textio/console_charset.h"
#include "textio/platform.h"

namespace textio {

int write_console_text(std::string_view text) {
  std::string converted;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The LF stays with its line; a last line without one is taken whole.
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = console_bytes(text.substr(0, length), converted);
    text.remove_prefix(length);
    if (const int error = write_all(Platform::standard_output, line).error; error != 0) return error;
  }
  return 0;
}

}  // namespace textio
