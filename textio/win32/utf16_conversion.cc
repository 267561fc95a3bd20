#include "textio/win32/utf16_conversion.h"

#include <windows.h>

namespace textio::win32 {

std::wstring utf16_from_cp932(std::string_view bytes) {
  constexpr UINT shift_jis = 932;
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  // One UTF-16 unit at most for each byte.
  std::wstring text(bytes.size(), L'\0');
  const int units = ::MultiByteToWideChar(shift_jis, 0, bytes.data(), size, text.data(), size);
  text.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  return text;
}

}  // namespace textio::win32
