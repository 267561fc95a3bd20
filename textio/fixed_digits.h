// The digits of a single-precision value in fixed notation with a given
// number of decimals, rounded from its exact binary value, halfway cases to
// even: the text of std::to_chars(..., std::chars_format::fixed, decimals)
// on the value widened to double. Made with integer arithmetic where the
// value and the decimals allow it (every value of the table), which is
// several times cheaper.
#pragma once

#include <cstdint>
#include <optional>
#include <system_error>

namespace textio {

/// |x| * 10^decimals rounded to an integer, halfway cases to even, when
/// integer arithmetic gives it: x finite with a fraction part (below 2^23),
/// or zero, `decimals` at most 19, and the result below 2^64. Nothing
/// otherwise (the caller converts in general).
std::optional<std::uint64_t> scaled_to_integer(float x, int decimals);

/// 10^n, for n from 0 to 19.
std::uint64_t power_of_ten(int n);

/// The number of decimal digits of `value`; none for 0.
int decimal_digits(std::uint64_t value);

/// Writes the last `count` decimal digits of `value`, leading zeros
/// included, so that they end at `end`; returns where they start.
char* put_digits_backward(char* end, std::uint64_t value, int count);

struct FixedDigits {
  char* end;
  std::errc error;  ///< std::errc::value_too_large when [first, last) is too small
};

/// Writes "-" for a set sign bit, the integer digits ("0" below one), and
/// when `decimals` > 0 a point and exactly `decimals` digits. `x` must be
/// finite and `decimals` not negative.
FixedDigits fixed_digits(char* first, char* last, float x, int decimals);

}  // namespace textio
