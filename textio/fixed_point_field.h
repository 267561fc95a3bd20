// Fixed-point editing of single-precision values.
#pragma once

#include <string>

namespace textio {

/// `x` edited into a field of exactly `width` characters with `decimals`
/// decimals: correctly rounded from the exact binary value (halfway cases
/// to even), right-justified; NaN and infinities left-aligned after one
/// blank; subnormals as zero in exponent form; asterisks when it does not fit.
/// A negative `width` or `decimals` is taken as 0.
std::string edit_fixed_point(float x, int width, int decimals);

}  // namespace textio
