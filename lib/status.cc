#include <iterator>

#include "lib/math_status.h"

namespace vaptab_lib {

vaptab_status status_of(const props::MathFailed& failure) {
  if (failure.function == "exp") return VAPTAB_EXP_OVERFLOW;
  if (failure.function == "sqrt") return VAPTAB_SQRT_DOMAIN;
  return failure.kind == props::MathFailure::singularity ? VAPTAB_LOG_SINGULARITY : VAPTAB_LOG_DOMAIN;
}

}  // namespace vaptab_lib

namespace {

struct StatusWords {
  const char* text;
  const char* function;
  const char* kind;
};

// Indexed by the status.
constexpr StatusWords status_words[] = {
    {"no failure", nullptr, nullptr},
    {"exp: overflow (exponential beyond the double range)", "exp", "overflow"},
    {"log: singularity (logarithm of zero)", "log", "singularity"},
    {"log: domain (logarithm of a negative value)", "log", "domain"},
    {"sqrt: domain (square root of a negative value)", "sqrt", "domain"},
    {"invalid argument", nullptr, nullptr},
    {"output too small for the table", nullptr, nullptr},
    // The command line's words for its refusals, each with its rule.
    {"invalid FIRST temperature (a number from -999 to 9999 with at most 3 decimals)", nullptr, nullptr},
    {"invalid LAST temperature (a number from -999 to 9999 with at most 3 decimals)", nullptr, nullptr},
    {"the LAST temperature must be above 0", nullptr, nullptr},
    {"invalid step (a number from 0.001 to 10999 with at most 3 decimals)", nullptr, nullptr},
    {"invalid FIRST pressure (a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, "
     "with at most 6 decimals)",
     nullptr, nullptr},
    {"invalid LAST pressure (a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, "
     "with at most 6 decimals)",
     nullptr, nullptr},
    {"invalid step (a number from 0.000001 to 22.12 MPa with at most 6 decimals)", nullptr, nullptr},
    {"pressure off the saturation line (from 0.000612 to 22.12 MPa, 0.01 to 374.15 deg C)", nullptr, nullptr},
    {"out of memory", nullptr, nullptr},
    {"internal failure of the library", nullptr, nullptr},
};

// One entry for each status, from VAPTAB_OK up to the last.
static_assert(std::size(status_words) == VAPTAB_INTERNAL_FAILURE + 1,
              "a status without its words, or words without a status");

const StatusWords* words_of(vaptab_status status) {
  const auto index = static_cast<unsigned>(status);
  return index < std::size(status_words) ? &status_words[index] : nullptr;
}

}  // namespace

extern "C" {

const char* vaptab_status_text(vaptab_status status) noexcept {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->text : "unknown status";
}

const char* vaptab_status_function(vaptab_status status) noexcept {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->function : nullptr;
}

const char* vaptab_status_kind(vaptab_status status) noexcept {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->kind : nullptr;
}

}  // extern "C"
