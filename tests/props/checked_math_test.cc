#include "props/checked_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tests/props/math_failure_trap.h"

namespace {

using props_test::failure_of;
using props_test::MathFailureSeen;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct CheckedCase {
  const char* name;
  double (*checked)(double);
  double (*plain)(double);
  double argument;
  std::optional<MathFailureSeen> failure;  // nullopt: the plain result, no report
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }

class CheckedMath : public ::testing::TestWithParam<CheckedCase> {};

// Only the failures of the math library are reported; every other argument
// gives the plain function's result, bit for bit.
TEST_P(CheckedMath, ReportsOnlyTheFailuresOfTheMathLibrary) {
  const CheckedCase& c = GetParam();
  double result = -1.0;
  EXPECT_EQ(failure_of([&] { result = c.checked(c.argument); }), c.failure);
  if (!c.failure) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.plain(c.argument)));
  }
}

double plain_exp(double x) { return std::exp(x); }
double plain_log(double x) { return std::log(x); }
double plain_sqrt(double x) { return std::sqrt(x); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, CheckedMath,
    ::testing::Values(
        CheckedCase{"exp_overflow", props::checked_exp, plain_exp, 710.0, props_test::exp_overflow},
        CheckedCase{"exp_largest", props::checked_exp, plain_exp, 709.7, std::nullopt},
        CheckedCase{"exp_underflow", props::checked_exp, plain_exp, -745.0, std::nullopt},
        CheckedCase{"exp_to_zero", props::checked_exp, plain_exp, -800.0, std::nullopt},
        CheckedCase{"exp_of_infinity", props::checked_exp, plain_exp, inf, std::nullopt},
        CheckedCase{"exp_of_minus_infinity", props::checked_exp, plain_exp, -inf, std::nullopt},
        CheckedCase{"exp_of_nan", props::checked_exp, plain_exp, nan, std::nullopt},
        CheckedCase{"log_negative", props::checked_log, plain_log, -1.0, props_test::log_domain},
        CheckedCase{"log_minus_infinity", props::checked_log, plain_log, -inf, props_test::log_domain},
        CheckedCase{"log_zero", props::checked_log, plain_log, 0.0, props_test::log_singularity},
        CheckedCase{"log_minus_zero", props::checked_log, plain_log, -0.0, props_test::log_singularity},
        CheckedCase{"log_subnormal", props::checked_log, plain_log, 4.9e-324, std::nullopt},
        CheckedCase{"log_infinity", props::checked_log, plain_log, inf, std::nullopt},
        CheckedCase{"log_nan", props::checked_log, plain_log, nan, std::nullopt},
        CheckedCase{"sqrt_negative", props::checked_sqrt, plain_sqrt, -1e-300, props_test::sqrt_domain},
        CheckedCase{"sqrt_minus_zero", props::checked_sqrt, plain_sqrt, -0.0, std::nullopt},
        CheckedCase{"sqrt_infinity", props::checked_sqrt, plain_sqrt, inf, std::nullopt},
        CheckedCase{"sqrt_nan", props::checked_sqrt, plain_sqrt, nan, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The hook must not return; the routine would otherwise go on past a failure.
TEST(MathFailureHookDeathTest, AHookThatReturnsAbortsAndSoDoesNone) {
  EXPECT_DEATH(
      {
        props::set_math_failure_hook([](std::string_view, props::MathFailure, const void*) {});
        props::checked_exp(1000.0);
      },
      "");
  EXPECT_DEATH(
      {
        props::set_math_failure_hook(nullptr);
        props::checked_sqrt(-1.0);
      },
      "");
}

}  // namespace
