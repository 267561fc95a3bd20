#include "props/checked_math.h"

#include <cstdlib>
#include <utility>

namespace props {

#if defined(VAPTAB_MATH_FAILURE_THROWS)

// The library's build: the failure unwinds to the call of the library,
// which turns it into a status; nothing process-wide is touched.
void math_failed(std::string_view function, MathFailure kind) { throw MathFailed{function, kind}; }

#else

namespace {

// Set at start by the program, on its one thread; tests swap it around their cases.
MathFailureHook failure_hook = nullptr;

}  // namespace

MathFailureHook set_math_failure_hook(MathFailureHook hook) { return std::exchange(failure_hook, hook); }

void math_failed(std::string_view function, MathFailure kind) {
  if (failure_hook != nullptr) failure_hook(function, kind, __builtin_return_address(0));
  std::abort();
}

#endif

}  // namespace props
