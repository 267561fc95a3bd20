// exp, log and sqrt of double precision with the math library's failure
// signalling, as the property routines call them. exp and log are the
// program's own, correctly rounded, so that every digit of a row is the
// same on every machine whatever its math library; sqrt is the system's,
// which IEEE 754 rounds correctly everywhere. The checks look at the
// argument and the result only and are inline; a failing call leaves them,
// out of line, for the failure hook that the program installs at start, or
// in the library's build (VAPTAB_MATH_FAILURE_THROWS) to be thrown.
#pragma once

#include <cmath>
#include <string_view>

#include "props/correctly_rounded_exp.h"
#include "props/correctly_rounded_exp_quick_path.h"
#include "props/correctly_rounded_log.h"
#include "props/correctly_rounded_log_quick_path.h"

namespace props {

/// The failures of exp, log and sqrt that a property routine can meet.
enum class MathFailure {
  domain,       ///< log or sqrt of a negative value, log of -infinity
  singularity,  ///< log of ±0
  overflow,     ///< exp of a finite value beyond the double range
};

/// What the library's build throws for a failing call: no hook there, so
/// no state is shared between threads or with the calling program.
struct MathFailed {
  std::string_view function;  ///< "exp", "log" or "sqrt"
  MathFailure kind;
};

/// Receives every failing call with the function's name ("exp", "log" or
/// "sqrt") and `call_site`, the return address into the property routine
/// whose check failed (where a traceback of the failure starts). It must not
/// return: the program's hook ends the run, a test's hook may throw. A hook
/// that returns all the same aborts the process.
using MathFailureHook = void (*)(std::string_view function, MathFailure kind, const void* call_site);

#if !defined(VAPTAB_MATH_FAILURE_THROWS)
/// Installs the hook for the rest of the process and returns the one it
/// replaces; nullptr restores the default, which aborts at once.
MathFailureHook set_math_failure_hook(MathFailureHook hook);
#endif

/// Hands a failing call to the installed hook, or in the library's build
/// throws MathFailed; does not return. Out of line,
/// so that the checks of the ordinary path stay a compare and a branch. It
/// is not declared [[noreturn]]: the compiler would then fold the failing
/// paths of one routine into one, and the traceback would name the wrong
/// call.
[[gnu::cold, gnu::noinline]] void math_failed(std::string_view function, MathFailure kind);

// The checks are always inlined, each call with a failing path of its own
// right beside it, so that the traceback of a failure names the call.

#if !defined(VAPTAB_BENCH_LIBRARY_EXP_LOG)

/// e^x. A finite x whose result is infinite fails with overflow; underflow
/// to a subnormal or to 0 passes without a report, and so do ±infinity and
/// NaN. Only outside the common range of the quick path can a finite x
/// overflow, so the check waits there.
[[gnu::always_inline]] inline double checked_exp(double x) {
  if (detail::exp_in_common_range(x)) [[likely]]
    return detail::exp_in_common_range_rounded(x);
  const double result = detail::exp_outside_common_range(x);
  if (std::isinf(result) && std::isfinite(x)) [[unlikely]] {
    math_failed("exp", MathFailure::overflow);
  }
  return result;
}

/// ln x. ±0 fails with singularity, a negative x or -infinity with domain;
/// +infinity and NaN pass without a report. Every positive normal x takes
/// the quick path, so the checks wait for the others.
[[gnu::always_inline]] inline double checked_log(double x) {
  if (detail::log_of_positive_normal(x)) [[likely]]
    return detail::log_of_positive_normal_rounded(x);
  if (x == 0.0) math_failed("log", MathFailure::singularity);
  if (x < 0.0) math_failed("log", MathFailure::domain);
  return detail::log_outside_normal_range(x);
}

#else

// The benchmarks build the routines a second time with the math library's
// exp and log in place of the program's own, with the same checks, to show
// what correct rounding costs a row; nothing else is built so.
[[gnu::always_inline]] inline double checked_exp(double x) {
  const double result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) [[unlikely]] {
    math_failed("exp", MathFailure::overflow);
  }
  return result;
}

[[gnu::always_inline]] inline double checked_log(double x) {
  if (!(x > 0.0)) [[unlikely]] {  // 0, negative or NaN
    if (x == 0.0) math_failed("log", MathFailure::singularity);
    if (x < 0.0) math_failed("log", MathFailure::domain);
  }
  return std::log(x);
}

#endif

/// √x. A negative x fails with domain; -0, +infinity and NaN pass.
[[gnu::always_inline]] inline double checked_sqrt(double x) {
  if (x < 0.0) [[unlikely]] {  // -0 compares equal to 0 and passes
    math_failed("sqrt", MathFailure::domain);
  }
  return std::sqrt(x);
}

}  // namespace props
