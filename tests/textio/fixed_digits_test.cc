#include "textio/fixed_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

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

}  // namespace
}  // namespace textio
