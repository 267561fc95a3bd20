#include "app/math_failure_ending.h"

#include <string_view>

#include "props/checked_math.h"
#include "textio/failure_catalogue.h"
#include "textio/run_ending.h"

namespace app {
namespace {

// Set once before the first row, on the program's thread, which is the one
// that meets a math failure.
BeforeMathFailureReport before_report = nullptr;

textio::MathFailureKind reported_kind(props::MathFailure failure) {
  switch (failure) {
    case props::MathFailure::domain: return textio::MathFailureKind::domain;
    case props::MathFailure::singularity: return textio::MathFailureKind::singularity;
    case props::MathFailure::overflow: return textio::MathFailureKind::overflow;
  }
  return textio::MathFailureKind::domain;
}

// Every kind the property routines report ends the run.
[[noreturn]] void end_on_math_failure(std::string_view function, props::MathFailure failure, const void* call_site) {
  if (before_report != nullptr) before_report();
  textio::report_math_failure(function, reported_kind(failure), call_site);
}

}  // namespace

void install_math_failure_ending() { props::set_math_failure_hook(end_on_math_failure); }

void finish_output_before_math_failure(BeforeMathFailureReport finish) { before_report = finish; }

}  // namespace app
