#include "props/correctly_rounded_exp.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "props/correctly_rounded_exp_detail.h"
#include "tests/props/mpfr_reference.h"

namespace {

using props::correctly_rounded_exp;
using props_test::reference_exp;

const double inf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string hex(double d) {
  std::ostringstream text;
  text << std::hexfloat << d;
  return text.str();
}

// Equal bit patterns, or both NaN.
::testing::AssertionResult same_double(double actual, double expected) {
  if (bits(actual) == bits(expected) || (std::isnan(actual) && std::isnan(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << hex(actual) << " where " << hex(expected) << " was expected";
}

// Arguments of the random sets, the same on every machine: uniform
// multiples of 2^-53 of the interval's width from its lower end.
class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : engine_(seed) {}
  double uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(engine_() >> 11) * 0x1p-53);
  }
  double any_bits() { return std::bit_cast<double>(engine_()); }

 private:
  std::mt19937_64 engine_;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int random_count = 1'000'000;
#else
constexpr int random_count = 10'000'000;
#endif

struct Case {
  const char* name;
  double x;
  double expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExpCase : public ::testing::TestWithParam<Case> {};

// The special cases, and arguments whose result is known without MPFR;
// each is MPFR's too.
TEST_P(ExpCase, GivesTheExpectedDouble) {
  const Case& c = GetParam();
  EXPECT_TRUE(same_double(correctly_rounded_exp(c.x), c.expected)) << hex(c.x);
  EXPECT_TRUE(same_double(reference_exp(c.x), c.expected)) << "MPFR, " << hex(c.x);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExpCase,
    ::testing::Values(
        Case{"nan",                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()},
        Case{"minus_nan",            -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()},
        Case{"plus_infinity",        inf,       inf},
        Case{"minus_infinity",       -inf,      0.0},
        Case{"plus_zero",            0.0,       1.0},
        Case{"minus_zero",           -0.0,      1.0},
        // e^x - 1 is about x, far inside the half units 2^-53 above 1 and 2^-54 below it.
        Case{"smallest_subnormal",   0x1p-1074, 1.0},
        Case{"minus_subnormal",      -0x1p-1074, 1.0},
        Case{"tiny",                 0x1.fffffffffffffp-61, 1.0},
        Case{"minus_tiny",           -0x1.fffffffffffffp-61, 1.0},
        Case{"two_to_minus_60",      0x1p-60,   1.0},
        // x = 2^-53: e^x = 1 + 2^-53 + 2^-107 + ..., just above the midpoint 1 + 2^-53.
        Case{"two_to_minus_53",      0x1p-53,   0x1.0000000000001p0},
        // Below it, x + x^2/2 = 2^-53 - 2^-107 - ..., just below the midpoint.
        Case{"below_two_to_minus_53", 0x1.fffffffffffffp-54, 1.0},
        Case{"above_two_to_minus_53", 0x1.0000000000001p-53, 0x1.0000000000001p0},
        // x = 2^-54: e^x = 1 + 2^-54 + ..., halfway below the midpoint 1 + 2^-53.
        Case{"two_to_minus_54",      0x1p-54,   1.0},
        // x = -2^-54: e^x = 1 - 2^-54 + 2^-109 - ..., just above the midpoint
        // 1 - 2^-54 between 1 and 1 - 2^-53, the spacing below 1.
        Case{"minus_two_to_minus_54", -0x1p-54, 1.0},
        // A unit of x further, -(2^-54 + 2^-106): 2^-106 below that midpoint, less 2^-109.
        Case{"below_minus_two_to_minus_54", -0x1.0000000000001p-54, 0x1.fffffffffffffp-1},
        Case{"above_minus_two_to_minus_54", -0x1.fffffffffffffp-55, 1.0},
        Case{"minus_two_to_minus_53", -0x1p-53, 0x1.fffffffffffffp-1},
        // x = 2^-26: e^x = 1 + 2^-26 + 2^-53 + 2^-78/6 + ..., 2^-80.6 above the
        // midpoint between 1 + 2^-26 and 1 + 2^-26 + 2^-52.
        Case{"two_to_minus_26",      0x1p-26,   0x1.0000004000001p0},
        // The next double above the largest x with a finite e^x: e^x lies
        // beyond the midpoint between the largest double and 2^1024.
        Case{"first_overflow",       0x1.62e42fefa39f0p+9, inf},
        Case{"far_overflow",         1e300,     inf},
        Case{"far_underflow",        -1e300,    0.0},
        Case{"largest_double",       std::numeric_limits<double>::max(), inf},
        Case{"lowest_double",        std::numeric_limits<double>::lowest(), 0.0}));
// clang-format on

// The boundaries of the result's ranges, each as ln of a value that e^x
// crosses there, the double nearest to it from MPFR and its neighbours four
// units either side: where the rounding goes from the largest double to
// infinity, where the result leaves the normal range, where it goes from
// the smallest subnormal to 0, and between the two smallest subnormals.
TEST(CorrectlyRoundedExp, RoundsLikeMpfrAtTheRangeBoundaries) {
  struct Boundary {
    const char* name;
    double significand;  // the crossed value is significand · 2^exponent
    long exponent;
  };
  const Boundary boundaries[] = {
      {"midpoint between the largest double and 2^1024", 0x1.fffffffffffff8p0, 1023},
      {"the smallest normal", 1.0, -1022},
      {"the midpoint below the smallest normal", 0x1.ffffffffffffep-1, -1022},
      {"half the smallest subnormal", 1.0, -1075},
      {"the midpoint between 1 and 2 subnormal units", 1.5, -1074},
      {"the smallest subnormal", 1.0, -1074},
  };
  mpfr_t value;
  mpfr_init2(value, 200);
  int checked = 0;
  for (const Boundary& b : boundaries) {
    SCOPED_TRACE(b.name);
    mpfr_set_d(value, b.significand, MPFR_RNDN);
    mpfr_mul_2si(value, value, b.exponent, MPFR_RNDN);
    mpfr_log(value, value, MPFR_RNDN);
    double x = mpfr_get_d(value, MPFR_RNDN);
    for (int i = 0; i < 4; ++i) x = std::nextafter(x, -inf);
    for (int i = 0; i <= 8; ++i, x = std::nextafter(x, inf)) {
      EXPECT_TRUE(same_double(correctly_rounded_exp(x), reference_exp(x))) << hex(x);
      ++checked;
    }
  }
  mpfr_clear(value);
  EXPECT_EQ(checked, 54);
  // The ends as doubles: the largest x with a finite e^x and the next one,
  // and the last x whose e^x rounds to 2^-1074 and the next one below.
  EXPECT_TRUE(std::isfinite(reference_exp(0x1.62e42fefa39efp+9)));
  EXPECT_TRUE(same_double(correctly_rounded_exp(0x1.62e42fefa39efp+9), reference_exp(0x1.62e42fefa39efp+9)));
  EXPECT_TRUE(std::isinf(reference_exp(0x1.62e42fefa39f0p+9)));
  EXPECT_EQ(reference_exp(-0x1.74910d52d3051p+9), 0x1p-1074);
  EXPECT_EQ(correctly_rounded_exp(-0x1.74910d52d3051p+9), 0x1p-1074);
  EXPECT_EQ(reference_exp(-0x1.74910d52d3052p+9), 0.0);
  EXPECT_TRUE(same_double(correctly_rounded_exp(-0x1.74910d52d3052p+9), 0.0));
}

// An argument whose e^x two platforms' math libraries round differently.
TEST(CorrectlyRoundedExp, RoundsLikeMpfrWhereMathLibrariesDiffer) {
  const double x = -0x1.9bb66d574835ap-3;
  EXPECT_TRUE(same_double(correctly_rounded_exp(x), reference_exp(x)));
}

// Uniform arguments over the whole range of results, from 0 through the
// subnormals to overflow, and doubles of random bit patterns over the whole
// range of doubles (most of them far beyond it, or NaN), against MPFR.
TEST(CorrectlyRoundedExp, RoundsLikeMpfrForRandomArguments) {
  struct RandomSet {
    const char* name;
    bool any_bits;
    int count;
  };
  const RandomSet sets[] = {
      {"uniform in [-750, 710]", false, random_count},
      {"random bit patterns", true, random_count / 10},
  };
  Arguments arguments(20270104);
  for (const RandomSet& set : sets) {
    SCOPED_TRACE(set.name);
    int differing = 0;
    int slow = 0;
    for (int i = 0; i < set.count; ++i) {
      const double x = set.any_bits ? arguments.any_bits() : arguments.uniform(-750.0, 710.0);
      const double result = correctly_rounded_exp(x);
      if (!same_double(result, reference_exp(x))) {
        if (++differing <= 10)
          ADD_FAILURE() << "e^" << hex(x) << ": " << same_double(result, reference_exp(x)).message();
      }
      const bool answered_at_once = std::isnan(x) || x > 710.0 || x < -746.0 || std::fabs(x) < 0x1p-60;
      if (!answered_at_once && !props::detail::exp_fast(x)) ++slow;
    }
    EXPECT_EQ(differing, 0);
    std::cout << set.name << ": " << set.count << " arguments, " << differing << " differing from MPFR, " << slow
              << " taking the accurate path\n";
  }
}

// The accurate path on its own, also for the arguments that the fast path
// decides: uniform over the results' range and over the arguments near 0.
TEST(CorrectlyRoundedExp, AccuratePathRoundsLikeMpfr) {
  Arguments arguments(31415926);
  int decided_by_fast_path = 0;
  for (int i = 0; i < 100'000; ++i) {
    const double x =
        i % 2 == 0 ? arguments.uniform(-750.0, 710.0) : std::ldexp(arguments.uniform(-1.0, 1.0), -(i % 64));
    ASSERT_TRUE(same_double(props::detail::exp_accurate(x), reference_exp(x))) << "e^" << hex(x);
    if (props::detail::exp_fast(x)) ++decided_by_fast_path;
  }
  EXPECT_GT(decided_by_fast_path, 90'000);
}

// The fast path's rounding test refuses the arguments whose e^x lies too
// near a midpoint: the hard cases above, and some among random arguments,
// each then rounded right by the accurate path. What it decides, it
// decides right.
TEST(CorrectlyRoundedExp, FastPathLeavesTheHardCasesToTheAccuratePath) {
  for (const double hard : {0x1p-53, -0x1p-54, 0x1p-26}) {
    EXPECT_FALSE(props::detail::exp_fast(hard).has_value()) << hex(hard);
  }
  Arguments arguments(27182818);
  int refused = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const double x = arguments.uniform(-700.0, 700.0);
    const std::optional<double> fast = props::detail::exp_fast(x);
    if (fast) {
      ASSERT_TRUE(same_double(*fast, reference_exp(x))) << "e^" << hex(x);
    } else {
      ++refused;
      ASSERT_TRUE(same_double(correctly_rounded_exp(x), reference_exp(x))) << "e^" << hex(x);
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, 10'000);  // rare: about 2^-10 of the arguments by the size of the test's interval
}

// A double from MPFR's value rounded to nearest at `bits` bits.
double mpfr_rounded(const mpfr_t value, mpfr_prec_t bits_kept) {
  mpfr_t r;
  mpfr_init2(r, bits_kept);
  mpfr_set(r, value, MPFR_RNDN);
  const double d = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  return d;
}

// Every entry of the table of 2^(j/128): hi the nearest number of 26
// significant bits (so that its products with 26-bit halves are exact), lo
// the nearest double to 2^(j/128) - hi.
TEST(CorrectlyRoundedExp, TableHoldsTwoToTheJOver128) {
  mpfr_t v;
  mpfr_t rest;
  mpfr_init2(v, 300);
  mpfr_init2(rest, 300);
  ASSERT_EQ(props::detail::exp2_table.size(), 128u);
  for (int j = 0; j < 128; ++j) {
    SCOPED_TRACE(j);
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, 128, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    const double hi = mpfr_rounded(v, 26);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);
    EXPECT_TRUE(same_double(props::detail::exp2_table[j].hi, hi));
    // 26 bits: no bit set below the 26th of the significand.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(props::detail::exp2_table[j].hi) & ((std::uint64_t{1} << 27) - 1), 0u);
    EXPECT_TRUE(same_double(props::detail::exp2_table[j].lo, mpfr_rounded(rest, 53)));
  }
  mpfr_clear(v);
  mpfr_clear(rest);
}

// Every entry of the quick path's table of 2^(j/512): hi the nearest
// double, lo the nearest double to 2^(j/512) - hi; and its reduction's
// constants, ln 2 / 512 in a part of 33 bits and the nearest double to the
// rest, and 512 / ln 2.
TEST(CorrectlyRoundedExp, QuickTableHoldsTwoToTheJOver512) {
  mpfr_t v;
  mpfr_t rest;
  mpfr_init2(v, 300);
  mpfr_init2(rest, 300);
  for (int j = 0; j < props::detail::exp2_quick_table_size; ++j) {
    SCOPED_TRACE(j);
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, 512, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    const double hi = mpfr_rounded(v, 53);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);
    ASSERT_TRUE(same_double(props::detail::exp2_quick_table[j].hi, hi));
    ASSERT_TRUE(same_double(props::detail::exp2_quick_table[j].lo, mpfr_rounded(rest, 53)));
  }
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 512, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::ln2_512_l1, mpfr_rounded(v, 33)));
  mpfr_sub_d(v, v, props::detail::ln2_512_l1, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::ln2_512_l2, mpfr_rounded(v, 53)));
  EXPECT_LT(std::fabs(props::detail::ln2_512_l2), 0x1p-43);
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 512, v, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::inverse_ln2_512, mpfr_rounded(v, 53)));
  mpfr_clear(v);
  mpfr_clear(rest);
}

// The reduction's constants: ln 2 / 128 in parts of 35, 35 and 53 bits,
// 128 / ln 2 and 1 / ln 2; and the Taylor coefficients 1/n!.
TEST(CorrectlyRoundedExp, ConstantsAreMpfrs) {
  mpfr_t v;
  mpfr_init2(v, 300);
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 128, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::ln2_128_l1, mpfr_rounded(v, 35)));
  mpfr_sub_d(v, v, props::detail::ln2_128_l1, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::ln2_128_l2, mpfr_rounded(v, 35)));
  mpfr_sub_d(v, v, props::detail::ln2_128_l2, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::ln2_128_l3, mpfr_rounded(v, 53)));
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 128, v, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::inverse_ln2_128, mpfr_rounded(v, 53)));
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  EXPECT_TRUE(same_double(props::detail::inverse_ln2, mpfr_rounded(v, 53)));
  unsigned long factorial = 2;
  for (std::size_t i = 0; i < props::detail::exp_taylor.size(); ++i) {
    factorial *= i + 3;  // (i + 3)!
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, factorial, MPFR_RNDN);
    EXPECT_TRUE(same_double(props::detail::exp_taylor[i], mpfr_rounded(v, 53))) << factorial;
  }
  mpfr_clear(v);
}

// A nonnegative WideFixed's value, exactly (at 400 bits or more).
void set_wide(mpfr_t held, const props::WideFixed& value) {
  mpfr_set_ui(held, 0, MPFR_RNDN);
  const auto& limbs = value.limbs();
  for (int i = props::WideFixed::limb_count - 1; i >= 0; --i) {
    // held = held · 2^64 + limb, in two halves of 32 bits.
    mpfr_mul_2ui(held, held, 32, MPFR_RNDN);
    mpfr_add_ui(held, held, static_cast<unsigned long>(limbs[i] >> 32), MPFR_RNDN);
    mpfr_mul_2ui(held, held, 32, MPFR_RNDN);
    mpfr_add_ui(held, held, static_cast<unsigned long>(limbs[i] & 0xffffffffu), MPFR_RNDN);
  }
  mpfr_div_2ui(held, held, props::WideFixed::fraction_bits, MPFR_RNDN);
}

// The accurate path's ln 2, from its series, within 2^-248 of MPFR's.
TEST(CorrectlyRoundedExp, AccuratePathsLn2IsMpfrs) {
  mpfr_t held;
  mpfr_t exact;
  mpfr_init2(held, 400);
  mpfr_init2(exact, 400);
  set_wide(held, props::detail::ln2_wide());
  mpfr_const_log2(exact, MPFR_RNDN);
  mpfr_sub(held, held, exact, MPFR_RNDN);
  mpfr_abs(held, held, MPFR_RNDN);
  EXPECT_LT(mpfr_get_d(held, MPFR_RNDU), 0x1p-248);
  mpfr_clear(held);
  mpfr_clear(exact);
}

// The error of each path's value before its rounding, against MPFR, within
// the bound that its rounding rests on: 2^-61.18 and 2^-67.02 absolute on
// e^x / 2^m for the quick and the fast path's hi + lo, 2^-236.9 relative
// for the accurate path's y. The arguments: uniform over each path's range
// and near 0 (where |x| >= 2^-60).
TEST(CorrectlyRoundedExp, EachPathStaysWithinItsErrorBound) {
  struct PathCase {
    const char* path;
    int count;
    double bound;  // on the error's exponent, log2 |error|
  };
  const PathCase paths[] = {{"quick", 1'000'000, -61.18}, {"fast", 200'000, -67.02}, {"accurate", 5'000, -236.9}};
  mpfr_t exact;
  mpfr_t held;
  mpfr_init2(exact, 600);
  mpfr_init2(held, 600);
  Arguments arguments(16180339);
  for (const PathCase& path : paths) {
    SCOPED_TRACE(path.path);
    double worst = -1e9;
    for (int i = 0; i < path.count; ++i) {
      const bool quick = path.path[0] == 'q';
      const double x = i % 4 != 0 ? (quick ? arguments.uniform(-704.0, 704.0) : arguments.uniform(-746.0, 710.0))
                                  : std::ldexp(arguments.uniform(-1.0, 1.0), -(i % 60));
      if (std::fabs(x) < 0x1p-60 || (quick && std::fabs(x) >= 704.0)) continue;
      mpfr_set_d(exact, x, MPFR_RNDN);
      mpfr_exp(exact, exact, MPFR_RNDN);
      if (path.path[0] != 'a') {
        const props::detail::ExpApproximation v =
            quick ? props::detail::exp_quick_double_double(x) : props::detail::exp_double_double(x);
        mpfr_div_2si(exact, exact, v.m, MPFR_RNDN);  // f = e^x / 2^m
        mpfr_sub_d(exact, exact, v.hi, MPFR_RNDN);   // exact at 600 bits
        mpfr_sub_d(exact, exact, v.lo, MPFR_RNDN);
      } else {
        int exponent = 0;
        set_wide(held, props::detail::exp_wide(x, exponent));
        mpfr_mul_2si(held, held, exponent, MPFR_RNDN);
        mpfr_sub(held, held, exact, MPFR_RNDN);
        mpfr_div(exact, held, exact, MPFR_RNDN);  // relative error
      }
      if (mpfr_zero_p(exact)) continue;
      mpfr_abs(exact, exact, MPFR_RNDN);
      mpfr_log2(exact, exact, MPFR_RNDU);
      const double error = mpfr_get_d(exact, MPFR_RNDU);
      ASSERT_LT(error, path.bound) << "e^" << hex(x);
      if (error > worst) worst = error;
    }
    std::cout << path.path << " path: largest error 2^" << worst << " of the bound 2^" << path.bound << "\n";
  }
  mpfr_clear(exact);
  mpfr_clear(held);
}

// Threads that call the accurate path at the same time, the first calls
// of the process when the test runs alone (as ctest runs it): its ln 2 is
// computed once, and every thread gets the same results.
TEST(CorrectlyRoundedExp, AccuratePathServesManyThreadsAtOnce) {
  Arguments arguments(14142135);
  std::vector<double> xs(200);
  for (double& x : xs) x = arguments.uniform(-746.0, 710.0);
  std::vector<double> expected;
  for (const double x : xs) expected.push_back(reference_exp(x));
  constexpr int thread_count = 8;
  std::vector<std::vector<double>> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&xs, &result = results[t]] {
      for (const double x : xs) result.push_back(props::detail::exp_accurate(x));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < thread_count; ++t) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      EXPECT_TRUE(same_double(results[t][i], expected[i])) << "thread " << t << ", e^" << hex(xs[i]);
    }
  }
}

}  // namespace
