/*
 * Computes expected screen text and widths independently of the program, through an iconv child
 * process and the C library's locale functions.
 */
#include "tests/support/utf8_terminal.h"

#include <locale.h>
#include <wchar.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

bool utf8_locale_available() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, utf8_locale, nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

std::string cp932_as_utf8(const std::string& bytes) {
  ChildOptions options;
  options.script = testing_support::whole_input(bytes);
  const ChildResult decoded = run_child("iconv", {"-f", "CP932", "-t", "UTF-8"}, options);
  if (decoded.exit_status != 0) throw std::runtime_error("iconv failed: " + decoded.errors);
  return decoded.output;
}

// Switches only the calling thread's locale and restores it before returning. A character takes at
// least one byte, so size + 1 wide characters hold the text and its terminator: six bytes of "温度"
// become two characters, four columns.
int utf8_columns(const std::string& line) {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, utf8_locale, nullptr);
  if (locale == nullptr) return -1;
  const locale_t previous = ::uselocale(locale);
  std::vector<wchar_t> wide(line.size() + 1);
  const std::size_t count = std::mbstowcs(wide.data(), line.c_str(), wide.size());
  const int columns = count == static_cast<std::size_t>(-1) ? -1 : ::wcswidth(wide.data(), count);
  ::uselocale(previous);
  ::freelocale(locale);
  return columns;
}

}  // namespace testing_support
