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
};

const StatusWords* words_of(vaptab_status status) {
  const auto index = static_cast<unsigned>(status);
  return index < std::size(status_words) ? &status_words[index] : nullptr;
}

}  // namespace

extern "C" {

const char* vaptab_status_text(vaptab_status status) {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->text : "unknown status";
}

const char* vaptab_status_function(vaptab_status status) {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->function : nullptr;
}

const char* vaptab_status_kind(vaptab_status status) {
  const StatusWords* words = words_of(status);
  return words != nullptr ? words->kind : nullptr;
}

}  // extern "C"
