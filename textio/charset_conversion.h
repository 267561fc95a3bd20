// Shift-JIS (code page 932) bytes converted to another character set
// through the C library's iconv: for the console and the print job.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace textio {

/// The conversion of iconv_open that failed or was never opened.
inline const iconv_t no_conversion = reinterpret_cast<iconv_t>(-1);

/// Converts `bytes` with an open conversion from CP932 into `converted`
/// (at most three bytes for each byte given); false when some byte cannot
/// be converted.
bool convert_bytes(iconv_t conversion, std::string_view bytes, std::string& converted);

}  // namespace textio
