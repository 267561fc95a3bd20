#include <iconv.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr UINT shift_jis = 932;
constexpr UINT euc_jp = 20932;

// An open conversion stands for the code page it converts to.
iconv_t as_conversion(UINT code_page) { return reinterpret_cast<iconv_t>(static_cast<std::uintptr_t>(code_page)); }
UINT code_page_of(iconv_t conversion) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(conversion)); }

std::size_t failed(int error) {
  errno = error;
  return static_cast<std::size_t>(-1);
}

}  // namespace

iconv_t iconv_open(const char* to, const char* from) {
  if (std::strcmp(from, "CP932") == 0) {
    if (std::strcmp(to, "UTF-8") == 0) return as_conversion(CP_UTF8);
    if (std::strcmp(to, "EUC-JP") == 0) return as_conversion(euc_jp);
  }
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

std::size_t iconv(iconv_t conversion, char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  if (in == nullptr || *in == nullptr || *in_left == 0) return 0;
  const int size = static_cast<int>(*in_left);
  const int units = ::MultiByteToWideChar(shift_jis, MB_ERR_INVALID_CHARS, *in, size, nullptr, 0);
  if (units <= 0) return failed(EILSEQ);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(shift_jis, MB_ERR_INVALID_CHARS, *in, size, wide.data(), units);
  const UINT target = code_page_of(conversion);
  // A character that the target cannot show is refused, not replaced.
  BOOL replaced = FALSE;
  BOOL* const asks_replaced = target == CP_UTF8 ? nullptr : &replaced;
  const DWORD flags = target == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int bytes = ::WideCharToMultiByte(target, flags, wide.data(), units, nullptr, 0, nullptr, asks_replaced);
  if (bytes <= 0 || replaced) return failed(EILSEQ);
  if (static_cast<std::size_t>(bytes) > *out_left) return failed(E2BIG);
  ::WideCharToMultiByte(target, flags, wide.data(), units, *out, bytes, nullptr, nullptr);
  const std::size_t made = static_cast<std::size_t>(bytes);
  *in += *in_left;
  *in_left = 0;
  *out += made;
  *out_left -= made;
  return 0;
}

int iconv_close(iconv_t) { return 0; }
