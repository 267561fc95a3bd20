// Conversion of a double to single precision as the property routines use
// it at every rounding step.
#pragma once

#include <limits>

namespace props {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the roundings assume IEEE 754 single and double precision");

/// x rounded to the nearest single, ties to even. A magnitude too large
/// gives ±infinity, one too small a subnormal or ±0; neither is reported.
/// On an IEEE 754 implementation, which the assertion above demands, the
/// language's conversion is defined for every double and rounds so: a
/// value beyond the largest single (from halfway to 2^128 on) becomes
/// ±infinity.
inline float narrowed(double x) { return static_cast<float>(x); }

}  // namespace props
