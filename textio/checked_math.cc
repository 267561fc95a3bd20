#include "textio/checked_math.h"

#include <cmath>

#include "textio/run_ending.h"

namespace textio {

double checked_exp(double x) {
  const double result = std::exp(x);
  if (std::isfinite(x) && std::isinf(result)) {
    report_math_failure("exp", MathFailureKind::overflow);
  }
  return result;
}

double checked_log(double x) {
  if (x == 0.0) {
    report_math_failure("log", MathFailureKind::singularity);
  }
  if (x < 0.0) {  // also -infinity; NaN compares false and passes
    report_math_failure("log", MathFailureKind::domain);
  }
  return std::log(x);
}

double checked_sqrt(double x) {
  if (x < 0.0) {  // -0 compares equal to 0 and passes
    report_math_failure("sqrt", MathFailureKind::domain);
  }
  return std::sqrt(x);
}

}  // namespace textio
