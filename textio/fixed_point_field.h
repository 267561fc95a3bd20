// Fixed-point editing of single-precision values.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace textio {

/// `x` edited into a field of exactly `width` characters with `decimals`
/// decimals: correctly rounded from the exact binary value (halfway cases
/// to even), right-justified; NaN and infinities left-aligned after one
/// blank; subnormals as zero in exponent form; asterisks when it does not fit.
/// A negative `width` or `decimals` is taken as 0.
std::string edit_fixed_point(float x, int width, int decimals);

/// Bytes beyond a field that editing it in place may use as scratch: room
/// to store a short run of blanks whole.
inline constexpr std::size_t kFieldSpareBytes = 16;

/// Stores `count` blanks at `at`, which must have room for `count +
/// kFieldSpareBytes` bytes (the spare ones are left with no meaning), and
/// returns their end. A run no longer than the spare room is stored whole,
/// without a call.
inline char* put_blanks(char* at, std::size_t count) {
  static constexpr char blanks[kFieldSpareBytes + 1] = "                ";
  if (count <= kFieldSpareBytes) {
    std::memcpy(at, blanks, kFieldSpareBytes);
  } else {
    std::memset(at, ' ', count);
  }
  return at + count;
}

/// The same field edited in place: writes exactly `width` characters at
/// `field`, which must have room for `width + kFieldSpareBytes` bytes (the
/// spare ones are left with no meaning). Allocates nothing.
void edit_fixed_point_into(char* field, float x, int width, int decimals);

/// `x` rounded to `decimals` decimals as a fixed-point field rounds it
/// (halfway cases to even, a rounded zero without minus sign), but with no
/// width: all its digits, a "0" before the point below 1, a subnormal value
/// rounded like any other. "NaN", "Infinity" and "-Infinity" for the rest.
/// A negative `decimals` is taken as 0.
std::string edit_decimal(float x, int decimals);

/// Bytes that edit_decimal_into may use for `decimals` decimals (a negative
/// count taken as 0): the longest integer part of a single (39 digits),
/// sign, point, a "0" before it and the decimals.
constexpr std::size_t decimal_text_room(int decimals) {
  return 42 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
}

/// The text of edit_decimal written at `out`, which has room for
/// decimal_text_room(decimals) bytes; returns the text's end. Allocates
/// nothing.
char* edit_decimal_into(char* out, float x, int decimals);

}  // namespace textio
