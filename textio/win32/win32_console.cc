// The console of the Windows platform (textio/README.md).
#include "textio/win32/win32_console.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace textio {
namespace {

constexpr UINT shift_jis = 932;
constexpr UINT euc_jp = 20932;

// Code page 932 to another code page, through UTF-16, as the system's
// code pages convert: a byte that is no character of code page 932, or a
// character that the target cannot show, refuses the whole conversion
// (nothing is replaced).
class CodePageConversion final : public CharsetConversion {
 public:
  explicit CodePageConversion(UINT target) : target_(target) {}

  bool convert(std::string_view bytes, std::string& converted) override {
    converted.clear();
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int units = ::MultiByteToWideChar(shift_jis, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(shift_jis, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
    BOOL replaced = FALSE;
    BOOL* const asks_replaced = target_ == CP_UTF8 ? nullptr : &replaced;
    const DWORD flags = target_ == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int made = ::WideCharToMultiByte(target_, flags, wide.data(), units, nullptr, 0, nullptr, asks_replaced);
    // At most three bytes for each byte given, as the shared code counts.
    if (made <= 0 || replaced || static_cast<std::size_t>(made) > 3 * bytes.size()) return false;
    converted.resize(static_cast<std::size_t>(made));
    ::WideCharToMultiByte(target_, flags, wide.data(), units, converted.data(), made, nullptr, nullptr);
    return true;
  }

 private:
  UINT target_;
};

}  // namespace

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

std::unique_ptr<CharsetConversion> Win32Console::open_conversion(Charset target) {
  return std::make_unique<CodePageConversion>(target == Charset::utf8 ? CP_UTF8 : euc_jp);
}

}  // namespace textio
