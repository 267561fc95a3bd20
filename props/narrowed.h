// Conversion of a double to single precision as the property routines use
// it at every rounding step.
#pragma once

#include <cmath>
#include <limits>

namespace props {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the roundings assume IEEE 754 single and double precision");

/// x rounded to the nearest single, ties to even. A magnitude too large
/// gives ±infinity, one too small a subnormal or ±0; neither is reported.
inline float narrowed(double x) {
#if defined(__SSE2__)
  // The processor's conversion: it rounds in the current mode, as the
  // language's conversion does, and is defined for every double; from
  // 0x1.ffffffp+127 on (halfway between the largest single and 2^128) it
  // gives ±infinity. No test of the magnitude, so that a rounding step
  // costs the conversion alone. Operands in AT&T|Intel order.
  float result;
  asm("cvtsd2ss {%1, %0|%0, %1}" : "=x"(result) : "x"(x));
  return result;
#else
  // Halfway between the largest single and 2^128: from here on the nearest
  // (even) neighbour is infinity. Spelled out because a plain conversion of
  // a value outside the single range is not defined by the language.
  constexpr double overflow_threshold = 0x1.ffffffp+127;
  if (std::fabs(x) >= overflow_threshold) {
    return std::signbit(x) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(x);
#endif
}

}  // namespace props
