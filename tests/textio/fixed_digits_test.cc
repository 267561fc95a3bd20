#include "textio/fixed_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace textio {
namespace {

// The reference: the standard fixed conversion of |x| widened to double
// (exact), which rounds the exact binary value, ties to even; its point
// taken out and its leading zeros, it is |x| * 10^decimals rounded to an
// integer. scaled_to_integer gives that integer when it has at most 19
// decimals and lies below 2^64, and nothing otherwise.
std::string standard_scaled(float x, int decimals) {
  char buffer[512];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(x)),
                                          std::chars_format::fixed, decimals);
  if (error != std::errc{}) return "(too large)";
  std::string digits(buffer, end);
  std::erase(digits, '.');
  const std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
  const bool beyond_64_bits = digits.size() > 20 || (digits.size() == 20 && digits >= "18446744073709551616");
  return decimals > 19 || beyond_64_bits ? "(nothing)" : digits;
}

std::string our_scaled(float x, int decimals) {
  const std::optional<std::uint64_t> scaled = scaled_to_integer(x, decimals);
  return scaled ? std::to_string(*scaled) : "(nothing)";
}

std::string describe(float x, int decimals) {
  char bits[16];
  std::snprintf(bits, sizeof bits, "0x%08x", std::bit_cast<std::uint32_t>(x));
  return std::string(bits) + " d " + std::to_string(decimals);
}

// Halfway cases, zeros of both signs, values that round up across a power
// of ten, and the table's own kind of values.
TEST(ScaledToInteger, EdgeValuesGiveTheStandardConversionsDigits) {
  const float values[] = {0.0f,
                          -0.0f,
                          0.5f,
                          -0.5f,
                          1.5f,
                          2.5f,
                          0.125f,
                          0.375f,
                          0.0625f,
                          -0.0625f,
                          0.1875f,
                          9.99999904632568359375f,
                          99.999603271484375f,
                          100.0f,
                          -50.0f,
                          0.1f,
                          0.015f,
                          -0.0004f,
                          -0.0006f,
                          16777215.0f,
                          8388607.5f,
                          8388608.0f,
                          1e-30f,
                          3.4028235e38f,
                          1.17549435e-38f,
                          1.0f / 3.0f};
  for (const float x : values) {
    for (int decimals = 0; decimals <= 30; ++decimals) {
      EXPECT_EQ(our_scaled(x, decimals), standard_scaled(x, decimals)) << describe(x, decimals);
    }
  }
}

// Every exponent, with fractions that exercise the rounding: the extremes,
// one ulp above a power of two, and a halfway pattern.
TEST(ScaledToInteger, EveryExponentGivesTheStandardConversionsDigits) {
  const std::uint32_t fractions[] = {0, 1, 0x400000, 0x400001, 0x3FFFFF, 0x7FFFFF, 0x555555, 0x2AAAAA};
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::uint32_t fraction : fractions) {
      for (const std::uint32_t sign : {0u, 1u}) {
        const float x = std::bit_cast<float>(sign << 31 | exponent << 23 | fraction);
        for (const int decimals : {0, 1, 3, 5, 6, 7, 8, 12, 19, 20}) {
          ASSERT_EQ(our_scaled(x, decimals), standard_scaled(x, decimals)) << describe(x, decimals);
        }
      }
    }
  }
}

TEST(ScaledToInteger, RandomValuesGiveTheStandardConversionsDigits) {
  std::mt19937 random(20261220);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_int_distribution<int> any_decimals(0, 24);
  for (int n = 0; n < 300000; ++n) {
    const float x = std::bit_cast<float>(any_bits(random));
    if (!std::isfinite(x)) continue;
    const int decimals = any_decimals(random);
    ASSERT_EQ(our_scaled(x, decimals), standard_scaled(x, decimals)) << describe(x, decimals);
  }
}

// The count of digits at every power of ten and just below it: 10^k has
// k + 1 digits and 10^k - 1 has k; the largest value has 20.
TEST(DecimalDigits, ChangeAtEachPowerOfTen) {
  EXPECT_EQ(decimal_digits(0), 0);
  std::uint64_t power = 1;
  for (int k = 0; k <= 19; ++k, power *= 10) {
    SCOPED_TRACE(k);
    EXPECT_EQ(decimal_digits(power), k + 1);
    if (k > 0) {
      EXPECT_EQ(decimal_digits(power - 1), k);
    }
    if (k < 19) {
      EXPECT_EQ(decimal_digits(2 * power), k + 1);  // where a count of bits is shared
    }
  }
  EXPECT_EQ(decimal_digits(UINT64_MAX), 20);
}

// The digits written are the last ones, zeros included, and what is left is
// the value with them taken off.
TEST(PutDigitsBackward, WritesTheLastDigitsAndLeavesTheRest) {
  struct Case {
    std::uint64_t value;
    int count;
    std::string digits;
    std::uint64_t rest;
  };
  const Case cases[] = {
      {2855000, 3, "000", 2855},
      {2855, 4, "2855", 0},
      {1234567, 0, "", 1234567},
      {7, 3, "007", 0},
      {UINT64_MAX, 20, "18446744073709551615", 0},
      {1000000000000000000, 1, "0", 100000000000000000},
      // Eight at a time, zeros inside and in front of each half.
      {123456789012, 8, "56789012", 1234},
      {5, 8, "00000005", 0},
      {100000001, 9, "100000001", 0},
      {9876000012340005, 16, "9876000012340005", 0},
      {98765432101234567, 17, "98765432101234567", 0},
      {98765432101234567, 10, "2101234567", 9876543},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char buffer[24];
    std::uint64_t value = c.value;
    char* const first = put_digits_backward(buffer + sizeof buffer, value, c.count);
    EXPECT_EQ(std::string(first, buffer + sizeof buffer), c.digits);
    EXPECT_EQ(value, c.rest);
  }
}

// ---- Below 2^24 with at most 8 decimals. ----

// The parts of rounded_parts put together again: the integer that
// scaled_to_integer, the reference, gives for the same value.
std::string quick_scaled(float x, int decimals) {
  const RoundedParts parts = rounded_parts(std::fabs(x), decimals);
  if (parts.decimals >= power_of_ten(decimals)) return "(decimals " + std::to_string(parts.decimals) + ")";
  return std::to_string(std::uint64_t{parts.integer} * power_of_ten(decimals) + parts.decimals);
}

// Values that the quick way must round as the exact one does: exact ties
// at every count of decimals (odd multiples of 2^-(d+1), the last digit
// odd and even), values that round up into a new digit, those either side
// of a tie, zeros of both signs, the smallest normal value and subnormals,
// and the largest values below 2^24.
std::vector<float> hard_values() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.5f,
                               1.5f,
                               2.5f,
                               8388607.5f,
                               8388606.5f,
                               16777215.0f,
                               16777214.0f,
                               std::numeric_limits<float>::min(),
                               -std::numeric_limits<float>::min(),
                               std::bit_cast<float>(0x00000001u),
                               std::bit_cast<float>(0x007FFFFFu),
                               std::bit_cast<float>(0x807FFFFFu),
                               1.0f / 3.0f,
                               2.0f / 3.0f,
                               0.1f,
                               0.7f};
  for (int d = 0; d <= quick_decimals; ++d) {
    for (const double odd : {1.0, 3.0, 5.0, 7.0, 999.0, 1001.0, 12345.0, 8388607.0, 16777213.0, 16777215.0}) {
      const auto tie = static_cast<float>(std::ldexp(odd, -(d + 1)));
      values.push_back(tie);
      values.push_back(-tie);
      values.push_back(std::nextafter(tie, 0.0f));
      values.push_back(std::nextafter(tie, 1e30f));
    }
  }
  // Just below each power of ten, and just below a last digit that
  // carries at each count of decimals: 9.9999995 and the like.
  for (double power = 1e-9; power < 2e7; power *= 10) {
    for (double below = power; below > power * 0.99999;) {
      const auto x = std::nextafter(static_cast<float>(below), 0.0f);
      values.push_back(x);
      values.push_back(-x);
      below = x;
    }
    for (int d = 0; d <= quick_decimals; ++d) {
      const auto carry = static_cast<float>(power - 0.5 * std::pow(10.0, -d));
      values.push_back(carry);
      values.push_back(std::nextafter(carry, 0.0f));
      values.push_back(std::nextafter(carry, 1e30f));
    }
  }
  // Small values whose rounding gives zero or the last decimal, with a
  // sign.
  for (const float x : {4e-9f, 5e-9f, 6e-9f, 4.9e-4f, 5e-4f, 5.1e-4f, 4e-40f}) {
    values.push_back(x);
    values.push_back(-x);
  }
  return values;
}

TEST(RoundedParts, HardValuesRoundAsTheExactScaling) {
  for (const float x : hard_values()) {
    for (int decimals = 0; decimals <= quick_decimals; ++decimals) {
      if (!(std::fabs(x) < 16777216.0f)) continue;
      EXPECT_EQ(quick_scaled(x, decimals), our_scaled(x, decimals)) << describe(x, decimals);
    }
  }
}

// Every 97th bit pattern of a positive value below 2^24, and every
// pattern within 2^16 of 1, 1/16 and 2^24, at every count of decimals.
TEST(RoundedParts, SweepOfBitPatternsRoundsAsTheExactScaling) {
  const auto check = [](std::uint32_t bits) {
    const float x = std::bit_cast<float>(bits);
    for (int decimals = 0; decimals <= quick_decimals; ++decimals) {
      const RoundedParts parts = rounded_parts(x, decimals);
      const std::optional<std::uint64_t> scaled = scaled_to_integer(x, decimals);
      ASSERT_TRUE(scaled.has_value()) << describe(x, decimals);
      ASSERT_LT(parts.decimals, power_of_ten(decimals)) << describe(x, decimals);
      ASSERT_EQ(std::uint64_t{parts.integer} * power_of_ten(decimals) + parts.decimals, *scaled)
          << describe(x, decimals);
    }
  };
  for (std::uint32_t bits = 0; bits < quick_limit_bits; bits += 97) check(bits);
  for (const std::uint32_t middle : {0x3F800000u, 0x3D800000u, quick_limit_bits}) {
    for (std::uint32_t bits = middle - 0x10000; bits < middle; ++bits) check(bits);
  }
}

// The caller's rounding mode changes none of the parts.
TEST(RoundedParts, AreTheSameInEveryRoundingMode) {
  const std::vector<float> values = hard_values();
  std::vector<RoundedParts> to_nearest;
  for (const float x : values) {
    for (int decimals = 0; decimals <= quick_decimals; ++decimals)
      to_nearest.push_back(rounded_parts(std::fabs(x), decimals));
  }
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    std::size_t k = 0;
    for (const float x : values) {
      for (int decimals = 0; decimals <= quick_decimals; ++decimals, ++k) {
        const RoundedParts parts = rounded_parts(std::fabs(x), decimals);
        EXPECT_EQ(parts.integer, to_nearest[k].integer) << describe(x, decimals);
        EXPECT_EQ(parts.decimals, to_nearest[k].decimals) << describe(x, decimals);
      }
    }
    std::fesetround(FE_TONEAREST);
  }
}

// The digits of every value below 10^8, against those of repeated division.
TEST(EightDigitValues, AreTheDigitsOfEveryValueBelowTenToTheEight) {
  for (std::uint32_t value = 0; value < 100000000; ++value) {
    std::uint64_t expected = 0;
    std::uint32_t rest = value;
    for (int k = 7; k >= 0; --k, rest /= 10) expected |= std::uint64_t{rest % 10} << (8 * k);
    ASSERT_EQ(eight_digit_values(value), expected) << value;
  }
}

// Stored, the word's bytes are the digits in order; without leading zeros
// there are as many as the value has digits.
TEST(EightDigitValues, StoredGiveTheDigitsAndTheirCount) {
  struct Case {
    std::uint32_t value;
    std::string digits;
    int significant;
  };
  const Case cases[] = {{0, "00000000", 0},        {7, "00000007", 1},        {10, "00000010", 2},
                        {1000, "00001000", 4},     {9999, "00009999", 4},     {10000, "00010000", 5},
                        {1234567, "01234567", 7},  {10000000, "10000000", 8}, {99999999, "99999999", 8},
                        {16777215, "16777215", 8}, {10203040, "10203040", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char stored[8];
    put_word(stored, ascii_digits(eight_digit_values(c.value)));
    EXPECT_EQ(std::string(stored, 8), c.digits);
    EXPECT_EQ(significant_digits(eight_digit_values(c.value)), c.significant);
  }
}

// Both parts' digits at once: every integer part below 10^8 beside every
// decimals word (each value once in each half), and at each count of
// decimals the decimals first, then zeros; the integer part's count of
// digits without its leading zeros.
TEST(DigitWords, AreTheDigitsOfBothParts) {
  const auto stored = [](std::uint64_t word) {
    char bytes[8];
    put_word(bytes, word);
    return std::string(bytes, 8);
  };
  for (std::uint32_t value = 0; value < 100000000; ++value) {
    const std::uint32_t other = 99999999 - value;
    const DigitWords words = digit_words({value, other}, 8);
    ASSERT_EQ(words.integer, ascii_digits(eight_digit_values(value))) << value;
    ASSERT_EQ(words.decimals, ascii_digits(eight_digit_values(other))) << value;
  }
  struct Case {
    RoundedParts parts;
    int decimals;
    std::string integer;
    std::string decimals_first;
    int integer_digits;
  };
  const Case cases[] = {{{0, 0}, 0, "00000000", "00000000", 0},
                        {{7, 5}, 1, "00000007", "50000000", 1},
                        {{100, 62}, 3, "00000100", "06200000", 3},
                        {{10332, 30176}, 5, "00010332", "30176000", 5},
                        {{0, 10132527}, 8, "00000000", "10132527", 0},
                        {{16777215, 1}, 8, "16777215", "00000001", 8},
                        {{99999999, 9999999}, 7, "99999999", "99999990", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts.integer);
    const DigitWords words = digit_words(c.parts, c.decimals);
    EXPECT_EQ(stored(words.integer), c.integer);
    EXPECT_EQ(stored(words.decimals), c.decimals_first);
    EXPECT_EQ(words.integer_digits, c.integer_digits);
  }
}

}  // namespace
}  // namespace textio
