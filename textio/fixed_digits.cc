/*
 * Writes a float in fixed notation into the caller's buffer, by integer arithmetic where
 * scaled_to_integer gives a result and by std::to_chars otherwise.
 */
#include "textio/fixed_digits.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace textio {
FixedDigits fixed_digits(char* first, char* last, float x, int decimals) {
  const std::optional<std::uint64_t> scaled = scaled_to_integer(x, decimals);
  if (!scaled) {
    const auto [end, error] = std::to_chars(first, last, static_cast<double>(x), std::chars_format::fixed, decimals);
    return {end, error};
  }
  // The integer digits ("0" below one), the point, exactly `decimals` digits.
  const int digits = decimal_digits(*scaled);
  // With 2 decimals, 1234 has 4 digits and leaves 2 before the point; 5 has only 1, and gets a
  // single 0: "0.05".
  const int integer_digits = digits > decimals ? digits - decimals : 1;
  // Read from the sign bit, so that -0.0 keeps its minus as in std::to_chars.
  const bool negative = std::signbit(x);
  const auto size = static_cast<std::size_t>((negative ? 1 : 0) + integer_digits + (decimals > 0 ? 1 + decimals : 0));
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};

  // Written from the back.
  std::uint64_t value = *scaled;
  char* out = put_digits_backward(first + size, value, decimals);
  if (decimals > 0) *--out = '.';
  out = put_digits_backward(out, value, integer_digits);
  if (negative) *--out = '-';
  return {first + size, std::errc{}};
}

}  // namespace textio
