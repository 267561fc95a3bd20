#include "props/correctly_rounded_log.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

#include "props/correctly_rounded_log_detail.h"
#include "props/wide_fixed.h"
#include "tests/props/mpfr_reference.h"

namespace {

using props::correctly_rounded_log;
using props_test::reference_log;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int log_uniform_count = 1'000'000;
#else
constexpr int log_uniform_count = 10'000'000;
#endif
constexpr int bit_pattern_count = 1'000'000;
constexpr int slow_path_count = 100'000;

constexpr double infinity = std::numeric_limits<double>::infinity();

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Success when both doubles have the same bits (NaNs alike whatever their payload).
::testing::AssertionResult same_double(double x, double actual, double expected) {
  if (bits(actual) == bits(expected) || (std::isnan(actual) && std::isnan(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "log(" << x << ") = " << actual << " where " << expected
                                       << " was expected";
}

// Positive doubles with magnitudes uniform in their logarithm over [1e-300,
// 1e300]: e^y for a uniform y, with the low 32 bits of its significand then
// drawn afresh. e^y alone would give ln x within an ulp or so of the double
// y, never near a midpoint; the fresh bits move ln x by up to 2^-20
// relative, which spreads it over the whole ulp and leaves the magnitude's
// distribution as it was.
std::vector<double> log_uniform_arguments(int count, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  const double low = std::log(1e-300);
  const double high = std::log(1e300);
  std::vector<double> arguments(count);
  for (double& x : arguments) {
    const double fraction = static_cast<double>(generator() >> 11) * 0x1p-53;
    const std::uint64_t e_y = bits(std::exp(low + (high - low) * fraction));
    x = std::bit_cast<double>((e_y & ~std::uint64_t{0xffffffff}) | (generator() & 0xffffffff));
  }
  return arguments;
}

// Positive finite doubles of uniformly random bit patterns: subnormals and
// every binade alike.
std::vector<double> bit_pattern_arguments(int count, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::vector<double> arguments(count);
  for (double& x : arguments) x = std::bit_cast<double>(1 + generator() % 0x7fefffffffffffff);
  return arguments;
}

// The arguments near 1, where ln x is nearly x - 1: 1 ± k units of the
// last place on each side, 1 ± 2^-j, and a few units around 1 ± 2^-30.
std::vector<double> arguments_near_one() {
  std::vector<double> arguments;
  for (int k = 1; k <= 5000; ++k) {
    arguments.push_back(1.0 + k * 0x1p-52);
    arguments.push_back(1.0 - k * 0x1p-53);
    arguments.push_back(1.0 - k * 0x1p-52);
  }
  for (int j = 1; j <= 53; ++j) {
    arguments.push_back(1.0 + std::ldexp(1.0, -j));
    arguments.push_back(1.0 - std::ldexp(1.0, -j));
  }
  for (int k = -100; k <= 100; ++k) {
    arguments.push_back(1.0 + 0x1p-30 + k * 0x1p-52);
    arguments.push_back(1.0 - 0x1p-30 + k * 0x1p-53);
  }
  return arguments;
}

// How many of `arguments` the function gets wrong against MPFR, the first
// few of them reported.
int mismatches(const std::vector<double>& arguments, double (*function)(double)) {
  int count = 0;
  for (const double x : arguments) {
    const ::testing::AssertionResult same = same_double(x, function(x), reference_log(x));
    if (!same) {
      if (++count <= 10) ADD_FAILURE() << same.message();
    }
  }
  return count;
}

// The published hardest case of binary64's logarithm:
// x = 1.0110001010101000100001100001001101100010100110110110 × 2^678.
constexpr double hardest = 0x1.62a88613629b6p678;

// clang-format off
struct SpecialCase {
  double x;
  double expected;
};
const SpecialCase special_cases[] = {
    {std::numeric_limits<double>::quiet_NaN(),     std::numeric_limits<double>::quiet_NaN()},
    {-std::numeric_limits<double>::quiet_NaN(),    std::numeric_limits<double>::quiet_NaN()},
    {std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::quiet_NaN()},
    {infinity,                                     infinity},
    {-infinity,                                    std::numeric_limits<double>::quiet_NaN()},
    {0.0,                                          -infinity},
    {-0.0,                                         -infinity},
    {-1.0,                                         std::numeric_limits<double>::quiet_NaN()},
    {-0x1p-1074,                                   std::numeric_limits<double>::quiet_NaN()},
    {-std::numeric_limits<double>::max(),          std::numeric_limits<double>::quiet_NaN()},
    {1.0,                                          0.0},  // +0, not -0
};
// clang-format on

TEST(CorrectlyRoundedLog, GivesTheSpecialValues) {
  for (const SpecialCase& c : special_cases) {
    EXPECT_TRUE(same_double(c.x, correctly_rounded_log(c.x), c.expected));
    EXPECT_TRUE(same_double(c.x, reference_log(c.x), c.expected));  // the reference agrees with the table
  }
}

// The ends of the range and the binades' edges, each against MPFR: the
// smallest subnormal, the largest subnormal and smallest normal, the largest
// double, powers of two, and 2 and 1/2 with a unit's neighbours.
TEST(CorrectlyRoundedLog, RoundsTheEdgesOfTheRange) {
  std::vector<double> arguments = {0x1p-1074,
                                   0x0.0000000000003p-1022,
                                   0x0.fffffffffffffp-1022,
                                   0x1p-1022,
                                   std::numeric_limits<double>::max(),
                                   2.0,
                                   0.5,
                                   std::nextafter(2.0, 0.0),
                                   std::nextafter(2.0, 3.0),
                                   0x1.6a09e667f3bccp0,
                                   0x1.6a09e667f3bcdp-1,
                                   0x1.6a0p0,
                                   0x1.69fffffffffffp0,
                                   std::exp(1.0),
                                   10.0};
  for (int j = -1074; j <= 1023; ++j) arguments.push_back(std::ldexp(1.0, j));
  for (int k = 0; k < 4096; ++k) arguments.push_back(std::bit_cast<double>(std::uint64_t{1} + k * 0x0000100000000001));
  EXPECT_EQ(mismatches(arguments, correctly_rounded_log), 0) << "of " << arguments.size();
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrOnLogUniformArguments) {
  const std::vector<double> arguments = log_uniform_arguments(log_uniform_count, 20270104);
  EXPECT_EQ(mismatches(arguments, correctly_rounded_log), 0) << "of " << arguments.size();
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrOnRandomBitPatterns) {
  const std::vector<double> arguments = bit_pattern_arguments(bit_pattern_count, 678);
  EXPECT_EQ(mismatches(arguments, correctly_rounded_log), 0) << "of " << arguments.size();
}

TEST(CorrectlyRoundedLog, AgreesWithMpfrNearOne) {
  const std::vector<double> arguments = arguments_near_one();
  EXPECT_EQ(mismatches(arguments, correctly_rounded_log), 0) << "of " << arguments.size();
}

// The published hardest case is the one meant: MPFR's ln x to 200 bits has
// 65 zeros after its first 53 bits, then a one, and its neighbours'
// logarithms have no such run. It is the hardest for the directed roundings
// (ln x lies within 2^-118 relative of a double); to the nearest it lies
// half an ulp from the nearest midpoint, so the fast path must decide it,
// and both paths round it as MPFR does.
TEST(CorrectlyRoundedLog, RoundsThePublishedHardestCase) {
  // The bits of ln x from the 54th on: the first of them, and how many follow it unchanged.
  const auto bits_after_53 = [](double x, int& run) {
    mpfr_t argument, value, scaled;
    mpfr_inits2(200, argument, value, scaled, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(argument, x, MPFR_RNDN);
    mpfr_log(value, argument, MPFR_RNDN);
    // value = 0.1b2b3... × 2^exponent; frac(value · 2^(53 - exponent)) holds bits 54 on.
    mpfr_mul_2si(scaled, value, 53 - mpfr_get_exp(value), MPFR_RNDN);
    mpfr_frac(scaled, scaled, MPFR_RNDN);
    mpfr_mul_2ui(scaled, scaled, 1, MPFR_RNDN);  // bit 54 in front of the point
    const int first = mpfr_cmp_ui(scaled, 1) >= 0 ? 1 : 0;
    run = 0;
    for (int i = 0; i < 100; ++i) {
      const int bit = mpfr_cmp_ui(scaled, 1) >= 0 ? 1 : 0;
      if (bit != first) break;
      ++run;
      if (bit) mpfr_sub_ui(scaled, scaled, 1, MPFR_RNDN);
      mpfr_mul_2ui(scaled, scaled, 1, MPFR_RNDN);
    }
    mpfr_clears(argument, value, scaled, static_cast<mpfr_ptr>(nullptr));
    return first;
  };
  int run = 0;
  EXPECT_EQ(bits_after_53(hardest, run), 0);
  EXPECT_EQ(run, 65);
  for (const double neighbour : {std::nextafter(hardest, 0.0), std::nextafter(hardest, infinity)}) {
    bits_after_53(neighbour, run);
    EXPECT_LT(run, 30) << std::hexfloat << neighbour;
  }
  EXPECT_TRUE(props::detail::log_fast_path_decides(hardest));
  EXPECT_TRUE(same_double(hardest, correctly_rounded_log(hardest), reference_log(hardest)));
  EXPECT_TRUE(same_double(hardest, props::detail::log_accurate(hardest), reference_log(hardest)));
}

// How far ln x lies from the nearest midpoint between doubles, relative to
// |ln x|, by MPFR at 300 bits: the fraction of an ulp by which the scaled
// value misses a half, times ulp/|ln x| <= 2^-52.
double midpoint_distance(double x) {
  mpfr_t argument, value;
  mpfr_inits2(300, argument, value, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(argument, x, MPFR_RNDN);
  mpfr_log(value, argument, MPFR_RNDN);
  mpfr_mul_2si(value, value, 53 - mpfr_get_exp(value), MPFR_RNDN);
  mpfr_abs(value, value, MPFR_RNDN);
  mpfr_frac(value, value, MPFR_RNDN);
  mpfr_sub_d(value, value, 0.5, MPFR_RNDN);
  const double distance = std::fabs(mpfr_get_d(value, MPFR_RNDN)) * 0x1p-52;
  mpfr_clears(argument, value, static_cast<mpfr_ptr>(nullptr));
  return distance;
}

// Arguments whose ln x lies within 2^-71 relative of a midpoint, beyond
// what the fast path's bound of 2^-67.3 can decide, so it must hand them to
// the slow path. They were found by a search of random bit patterns; MPFR
// checks here that each is that near a midpoint.
TEST(CorrectlyRoundedLog, TakesTheSlowPathNextToAMidpoint) {
  const double arguments[] = {0x1.1ef8e23e470a4p-855, 0x1.0678a3d7d39ddp+31, 0x1.36b42ca5a3ffp+228,
                              0x1.a54a5c3eef36ep+935, 0x1.a97b45cb0926p+249, 0x1.78c25d1fef821p+748,
                              0x1.e66dd5c654b92p-989};
  for (const double x : arguments) {
    EXPECT_LT(midpoint_distance(x), 0x1p-71) << std::hexfloat << x;
    EXPECT_FALSE(props::detail::log_fast_path_decides(x)) << std::hexfloat << x;
    EXPECT_TRUE(same_double(x, correctly_rounded_log(x), reference_log(x)));
  }
}

// The slow path on its own, over the same kinds of arguments.
TEST(CorrectlyRoundedLog, SlowPathAgreesWithMpfr) {
  std::vector<double> arguments = log_uniform_arguments(slow_path_count / 2, 7);
  for (const double x : bit_pattern_arguments(slow_path_count / 2, 8)) arguments.push_back(x);
  for (int k = 1; k <= 200; ++k) {
    arguments.push_back(1.0 + k * 0x1p-52);
    arguments.push_back(1.0 - k * 0x1p-53);
  }
  arguments.push_back(1.0);
  arguments.push_back(hardest);
  arguments.push_back(std::numeric_limits<double>::max());
  arguments.push_back(0x1p-1074);
  EXPECT_EQ(mismatches(arguments, props::detail::log_accurate), 0) << "of " << arguments.size();
}

// The fast path decides nearly every random argument: it leaves to the slow
// path only those whose ln x lies within about 2^-66 relative of a
// midpoint, a few in ten thousand. How many, is printed.
TEST(CorrectlyRoundedLog, FastPathDecidesAllButAFew) {
  const std::vector<double> arguments = log_uniform_arguments(1'000'000, 99);
  int slow = 0;
  for (const double x : arguments) slow += props::detail::log_fast_path_decides(x) ? 0 : 1;
  std::cout << "slow path: " << slow << " of " << arguments.size() << " log-uniform arguments\n";
  EXPECT_LT(slow, 1000);
  EXPECT_GT(slow, 0);  // a bound that never refuses would be no test at all
  const std::vector<double> near_one = arguments_near_one();
  int slow_near_one = 0;
  for (const double x : near_one) slow_near_one += props::detail::log_fast_path_decides(x) ? 0 : 1;
  std::cout << "slow path: " << slow_near_one << " of " << near_one.size() << " arguments near 1\n";
  EXPECT_LT(slow_near_one, static_cast<int>(near_one.size()) / 100);
  EXPECT_TRUE(props::detail::log_fast_path_decides(2.0));
  EXPECT_TRUE(props::detail::log_fast_path_decides(0x1p-1074));
}

// ---- The table and the constants, against MPFR ----

// The first and the last double that entry i covers.
void entry_range(int i, double& first, double& last) {
  const double scale = i < props::detail::log_first_halved_index ? 1.0 : 0.5;
  first = (1.0 + i / 256.0) * scale;
  last = std::nextafter((1.0 + (i + 1) / 256.0) * scale, 0.0);
}

// m·r - 1 exactly, with MPFR; false when it is not a double.
bool exact_reduction(double m, double r, double& u) {
  mpfr_t value;
  mpfr_init2(value, 200);
  mpfr_set_d(value, m, MPFR_RNDN);
  mpfr_mul_d(value, value, r, MPFR_RNDN);  // exact at 200 bits
  mpfr_sub_ui(value, value, 1, MPFR_RNDN);
  u = mpfr_get_d(value, MPFR_RNDN);
  const bool exact = mpfr_cmp_d(value, u) == 0;
  mpfr_clear(value);
  return exact;
}

// Each path's hi + lo within its proven bound of ln x: the quick path's
// 2^-66.29 absolute, the fast path's 2^-67.3·|hi| (x = 1 aside, where both
// are 0), over the arguments of the tests above; the largest error seen is
// reported.
TEST(CorrectlyRoundedLog, QuickAndFastPathsStayWithinTheirBounds) {
  std::vector<double> arguments = log_uniform_arguments(200'000, 31);
  for (const double x : bit_pattern_arguments(200'000, 32)) arguments.push_back(x);
  for (const double x : arguments_near_one()) arguments.push_back(x);
  arguments.push_back(hardest);
  arguments.push_back(std::numeric_limits<double>::max());
  arguments.push_back(0x1p-1074);
  struct Path {
    const char* name;
    void (*sum)(double, double&, double&);
    double bound;
    bool relative;  // to |hi|
  };
  const Path paths[] = {{"quick", props::detail::log_quick_path_sum, std::exp2(-66.29), false},
                        {"fast", props::detail::log_fast_path_sum, std::exp2(-67.3), true}};
  mpfr_t exact;
  mpfr_init2(exact, 300);
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    double largest = 0;
    int outside = 0;
    for (const double x : arguments) {
      if (x == 1.0) continue;
      double hi, lo;
      path.sum(x, hi, lo);
      mpfr_set_d(exact, x, MPFR_RNDN);
      mpfr_log(exact, exact, MPFR_RNDN);
      mpfr_sub_d(exact, exact, hi, MPFR_RNDN);
      mpfr_sub_d(exact, exact, lo, MPFR_RNDN);
      const double error = std::fabs(mpfr_get_d(exact, MPFR_RNDU)) / (path.relative ? std::fabs(hi) : 1.0);
      largest = std::max(largest, error);
      if (!(error <= path.bound) && ++outside <= 10) ADD_FAILURE() << std::hexfloat << x << ": " << error;
    }
    EXPECT_EQ(outside, 0);
    std::cout << "largest error of the " << path.name << " path: 2^" << std::log2(largest)
              << (path.relative ? " of |hi|\n" : "\n");
  }
  mpfr_clear(exact);
}

// Every entry as the fast path's proof needs it: r short (11 bits at most,
// so that its products with m's two parts are exact), m·r - 1 a double
// below 2^-8 for every m of the entry (it is linear in m, so its first and
// last double decide), r
// = 1 at the entries next to 1, |u| at most 1.5 times |ln m| and -ln r's hi
// at least (1 + 2^-8) times |u| where r != 1,
// and -ln r's hi and lo the doubles nearest to -ln r and to -ln r - hi.
TEST(CorrectlyRoundedLogTable, EveryEntryAgreesWithMpfr) {
  mpfr_t exact, rest;
  mpfr_inits2(400, exact, rest, static_cast<mpfr_ptr>(nullptr));
  double largest_ratio = 0;
  for (int i = 0; i < props::detail::log_table_size; ++i) {
    const props::detail::LogTableEntry& entry = props::detail::log_table[i];
    SCOPED_TRACE(i);
    int exponent = 0;
    const double significand = std::frexp(entry.r, &exponent);
    EXPECT_EQ(std::ldexp(significand, 11), std::trunc(std::ldexp(significand, 11))) << std::hexfloat << entry.r;
    if (i == 0 || i == props::detail::log_table_size - 1) {
      EXPECT_EQ(entry.r, 1.0);
    }
    double first, last;
    entry_range(i, first, last);
    double largest_u = 0;
    for (const double m : {first, last}) {
      double u = 0;
      EXPECT_TRUE(exact_reduction(m, entry.r, u)) << std::hexfloat << m;
      EXPECT_LT(std::fabs(u), 0x1p-8) << std::hexfloat << m;
      largest_u = std::max(largest_u, std::fabs(u));
    }
    if (entry.r != 1.0) {
      // The smallest |ln m| of the entry is at its end next to 1.
      const double nearest_to_one = first >= 1.0 ? first : last;
      largest_ratio = std::max(largest_ratio, largest_u / std::fabs(std::log(nearest_to_one)));
    }
    mpfr_set_d(exact, entry.r, MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    mpfr_neg(exact, exact, MPFR_RNDN);
    const double hi = mpfr_get_d(exact, MPFR_RNDN);
    mpfr_sub_d(rest, exact, hi, MPFR_RNDN);
    EXPECT_EQ(entry.minus_log_r_hi, hi) << std::hexfloat << entry.minus_log_r_hi;
    EXPECT_EQ(entry.minus_log_r_lo, mpfr_get_d(rest, MPFR_RNDN)) << std::hexfloat << entry.minus_log_r_lo;
    // The fast path adds u - u²/2 to -ln r's hi with Dekker's fast two-sum.
    if (entry.r != 1.0) {
      EXPECT_GE(std::fabs(entry.minus_log_r_hi), largest_u * (1 + 0x1p-8)) << std::hexfloat << entry.r;
    }
  }
  // std::log's error, a unit or so, does not matter against this margin.
  EXPECT_LE(largest_ratio, 1.45);
  mpfr_clears(exact, rest, static_cast<mpfr_ptr>(nullptr));
}

// ln2_hi is ln 2 to 42 bits, so that e·ln2_hi is exact for every exponent
// (|e| <= 1075 < 2^11), and ln2_hi + ln2_lo is ln 2 to 2^-98.
TEST(CorrectlyRoundedLogTable, Ln2InTwoPartsAgreesWithMpfr) {
  mpfr_t ln2, hi;
  mpfr_init2(ln2, 300);
  mpfr_init2(hi, 42);
  mpfr_const_log2(ln2, MPFR_RNDN);
  mpfr_set(hi, ln2, MPFR_RNDN);
  EXPECT_EQ(props::detail::ln2_hi, mpfr_get_d(hi, MPFR_RNDN));
  mpfr_sub_d(ln2, ln2, props::detail::ln2_hi, MPFR_RNDN);
  mpfr_sub_d(ln2, ln2, props::detail::ln2_lo, MPFR_RNDN);
  mpfr_abs(ln2, ln2, MPFR_RNDN);
  mpfr_mul_2ui(ln2, ln2, 98, MPFR_RNDN);
  EXPECT_LE(mpfr_cmp_ui(ln2, 1), 0) << mpfr_get_d(ln2, MPFR_RNDN);
  mpfr_clear(ln2);
  mpfr_clear(hi);
}

// The slow path's ln 2, 2·atanh(1/3) in WideFixed, within 2^-247 of MPFR's.
TEST(CorrectlyRoundedLogTable, SlowPathLn2AgreesWithMpfr) {
  mpfr_t ln2, wide;
  mpfr_inits2(400, ln2, wide, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_log2(ln2, MPFR_RNDN);
  mpfr_set_ui(wide, 0, MPFR_RNDN);
  const auto& limbs = props::detail::ln2_wide().limbs();
  for (int i = props::WideFixed::limb_count - 1; i >= 0; --i) {
    mpfr_mul_2ui(wide, wide, 64, MPFR_RNDN);
    mpfr_t limb;
    mpfr_init2(limb, 64);
    mpfr_set_ui_2exp(limb, static_cast<unsigned long>(limbs[i] >> 32), 32, MPFR_RNDN);
    mpfr_add_ui(limb, limb, static_cast<unsigned long>(limbs[i] & 0xffffffff), MPFR_RNDN);
    mpfr_add(wide, wide, limb, MPFR_RNDN);
    mpfr_clear(limb);
  }
  mpfr_div_2ui(wide, wide, 256, MPFR_RNDN);
  mpfr_sub(wide, wide, ln2, MPFR_RNDN);
  mpfr_abs(wide, wide, MPFR_RNDN);
  mpfr_mul_2ui(wide, wide, 247, MPFR_RNDN);
  EXPECT_LT(mpfr_cmp_ui(wide, 1), 0) << mpfr_get_d(wide, MPFR_RNDN);
  mpfr_clears(ln2, wide, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
