// The character-set conversion that the shared text code asks for, on
// Windows, which has no iconv: it knows no conversion, so every open is
// refused and the bytes go on as they are. The Windows console is shown
// its code page 932 bytes by the platform itself (console_text.h), and the
// printer is a device that takes the bytes unconverted.
#pragma once

#include <cerrno>
#include <cstddef>

using iconv_t = void*;

inline iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

inline std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
  errno = EBADF;
  return static_cast<std::size_t>(-1);
}

inline int iconv_close(iconv_t) { return 0; }
