// Windows' error codes as the errno values that the shared text code
// decides on, and the words the program shows for an errno value.
#pragma once

#include <cstdint>
#include <string>

namespace textio::win32 {

/// The errno value for a Windows error code (GetLastError); EIO for one
/// that names no condition the program tells apart.
int errno_for(std::uint32_t windows_error);

/// The message text for an errno value, the words the program shows on
/// every system ("No space left on device"), so that a report reads the
/// same whatever the system.
std::string error_text_for(int error);

}  // namespace textio::win32
