// Failing math calls of the property routines seen inside the test process:
// a hook that throws the failure takes the place of the program's ending, so
// a test sees where a call ended and what it left in its outputs.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "props/checked_math.h"

namespace props_test {

/// What a failing call handed to the hook.
struct MathFailureSeen {
  std::string function;
  props::MathFailure kind;

  friend bool operator==(const MathFailureSeen&, const MathFailureSeen&) = default;
  friend void PrintTo(const MathFailureSeen& seen, std::ostream* os) {
    static constexpr const char* kinds[] = {"domain", "singularity", "overflow"};
    *os << seen.function << ": " << kinds[static_cast<int>(seen.kind)];
  }
};

inline const MathFailureSeen exp_overflow{"exp", props::MathFailure::overflow};
inline const MathFailureSeen log_singularity{"log", props::MathFailure::singularity};
inline const MathFailureSeen log_domain{"log", props::MathFailure::domain};
inline const MathFailureSeen sqrt_domain{"sqrt", props::MathFailure::domain};

/// Runs `call` with the throwing hook installed; the failure it met, or
/// nothing when it returned.
template <typename Call>
std::optional<MathFailureSeen> failure_of(Call&& call) {
  const auto throw_failure = [](std::string_view function, props::MathFailure kind, const void*) {
    throw MathFailureSeen{std::string(function), kind};
  };
  const props::MathFailureHook previous = props::set_math_failure_hook(throw_failure);
  std::optional<MathFailureSeen> failure;
  try {
    call();
  } catch (const MathFailureSeen& seen) {
    failure = seen;
  }
  props::set_math_failure_hook(previous);
  return failure;
}

}  // namespace props_test
