// The math functions of the Gibbs-function templates in double: the
// program's own correctly rounded exp and log, which report nothing.
#pragma once

#include <cmath>
#include <limits>

#include "props/correctly_rounded_exp_quick_path.h"
#include "props/correctly_rounded_log_quick_path.h"

namespace props {

/// exp, log and sqrt of double, each correctly rounded, so that the
/// evaluation gives the same bits on every machine. None reports a
/// failure: a logarithm of a negative value is NaN, of 0 −infinity.
struct CorrectlyRoundedMath {
  static double exp(double x) { return correctly_rounded_exp_inline(x); }
  static double log(double x) { return correctly_rounded_log_inline(x); }
  /// For x ≥ 0 only, where IEEE 754 rounds it correctly everywhere.
  static double sqrt(double x) { return std::sqrt(x); }
  static double quiet_nan() { return std::numeric_limits<double>::quiet_NaN(); }
};

}  // namespace props
