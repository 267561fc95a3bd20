// What a UTF-8 terminal should show for the program's Shift-JIS bytes,
// worked out without the program's own conversion: the system's iconv
// command decodes, and the C library's wcswidth counts columns (test-only).
#pragma once

#include <string>

namespace testing_support {

/// The locale the UTF-8 cases run in.
inline constexpr const char* utf8_locale = "C.UTF-8";

/// True when the C.UTF-8 locale exists on this system.
bool utf8_locale_available();

/// `bytes` decoded from code page 932 to UTF-8 by `iconv -f CP932 -t UTF-8`;
/// throws when the command fails.
std::string cp932_as_utf8(const std::string& bytes);

/// The columns a terminal gives the UTF-8 text of one line, or -1 when it
/// holds a byte sequence or a character that has no width.
int utf8_columns(const std::string& line);

}  // namespace testing_support
