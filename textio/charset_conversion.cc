#include "textio/charset_conversion.h"

namespace textio {

bool convert_bytes(iconv_t conversion, std::string_view bytes, std::string& converted) {
  // A Shift-JIS character of one or two bytes becomes at most three bytes
  // of UTF-8 or EUC-JP.
  converted.resize(3 * bytes.size());
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  ::iconv(conversion, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
  const std::size_t failed = static_cast<std::size_t>(-1);
  if (::iconv(conversion, &in, &in_left, &out, &out_left) == failed ||
      ::iconv(conversion, nullptr, nullptr, &out, &out_left) == failed) {
    return false;
  }
  converted.resize(converted.size() - out_left);
  return true;
}

}  // namespace textio
