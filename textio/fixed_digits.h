// The digits of a single-precision value in fixed notation with a given
// number of decimals, rounded from its exact binary value, halfway cases to
// even: the text of std::to_chars(..., std::chars_format::fixed, decimals)
// on the value widened to double, made with integer arithmetic where the
// value and the decimals allow it (every value of the table), which is
// several times cheaper.
#pragma once

#include <system_error>

namespace textio {

struct FixedDigits {
  char* end;
  std::errc error;  ///< std::errc::value_too_large when [first, last) is too small
};

/// Writes "-" for a set sign bit, the integer digits ("0" below one), and
/// when `decimals` > 0 a point and exactly `decimals` digits. `x` must be
/// finite and `decimals` not negative.
FixedDigits fixed_digits(char* first, char* last, float x, int decimals);

}  // namespace textio
