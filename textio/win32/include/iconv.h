// The character-set conversion that the shared text code asks for, on
// Windows, which has no iconv: the few conversions it needs, from code page
// 932 to UTF-8 or EUC-JP, made by the system's code pages
// (iconv.cc beside this folder). Any other conversion is refused (EINVAL).
#pragma once

#include <cstddef>

using iconv_t = void*;

iconv_t iconv_open(const char* to, const char* from);
/// As the C library's: converts the whole input or fails with EILSEQ (a
/// byte that is no character of the input's code page, or a character the
/// output's cannot show) or E2BIG (the output has no room). A null input
/// is the initial shift state, which these code pages do not have.
std::size_t iconv(iconv_t conversion, char** in, std::size_t* in_left, char** out, std::size_t* out_left);
int iconv_close(iconv_t conversion);
