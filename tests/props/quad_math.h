// exp, log and sqrt of __float128 (libquadmath) for the property templates:
// the wide evaluation that the tests take as the exact value of a formula.
#pragma once

#include <quadmath.h>

namespace props_test {

using Quad = __float128;

/// The Math of the templates of props/ in __float128, whose 113-bit
/// significand leaves the double evaluation's error far above its own.
struct QuadMath {
  static Quad exp(Quad x) { return expq(x); }
  static Quad log(Quad x) { return logq(x); }
  static Quad sqrt(Quad x) { return sqrtq(x); }
  static Quad quiet_nan() { return nanq(""); }
};

}  // namespace props_test
