// The program's code page 932 bytes for a Windows console of another code
// page: as UTF-16, which such a console shows whatever its code page.
#pragma once

#include <string>
#include <string_view>

namespace textio::win32 {

/// The UTF-16 text of `bytes` (code page 932), as the system converts it: a
/// byte that is no character of the code page becomes the system's
/// replacement character, and so does a lead byte without its trail byte.
std::wstring utf16_from_cp932(std::string_view bytes);

}  // namespace textio::win32
