#include "textio/shortest_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace textio {
namespace {

std::string standard(float x) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + 15, x);
  return error == std::errc{} ? std::string(buffer, end) : "(no room)";
}

std::string ours(float x) {
  char buffer[64];
  return std::string(buffer, write_shortest(buffer, x));
}

std::string describe(float x) {
  char bits[16];
  std::snprintf(bits, sizeof bits, "0x%08x", std::bit_cast<std::uint32_t>(x));
  return bits;
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The single nearest a decimal text (subnormals too).
float parsed(const std::string& text) {
  float x = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), x);
  return x;
}

// What the shortest digits and the choice of form give, by reasoning: the
// exponent form only where it is strictly shorter ("1e+05" against
// "100000", but "0.001" against "1e-03"), a whole number's exact value in
// fixed form (2^40 has the shortest digits 1.0995116e+12, as long as its
// 13 digits), the lowest subnormal's wide interval holding 1e-45.
TEST(WriteShortest, ReasonedCasesGiveTheirText) {
  const struct {
    float x;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-1.5f, "-1.5"},
      {0.1f, "0.1"},
      {10000.0f, "10000"},
      {100000.0f, "1e+05"},
      {123456.0f, "123456"},
      {0.001f, "0.001"},
      {0.0001f, "1e-04"},
      {0.00012f, "0.00012"},
      {0.000012f, "1.2e-05"},
      {16777216.0f, "16777216"},
      {1099511627776.0f, "1099511627776"},
      {1e10f, "1e+10"},
      {from_bits(0x00000001), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {-from_bits(0x007fffff), "-1.1754942e-38"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.x), c.text) << describe(c.x);
}

// Powers of ten and of two across the whole range, their neighbours one
// unit in the last place either side (where the lower bound's gap halves
// and where rounding carries into a new digit), the ends of the subnormals
// and the normals, and the values about each switch between the forms.
TEST(WriteShortest, HardCasesGiveTheStandardConversionsText) {
  std::vector<float> values;
  const auto with_neighbours = [&](float x) {
    for (const float v : {x, std::nextafter(x, 0.0f), std::nextafter(x, std::numeric_limits<float>::infinity())}) {
      if (!std::isfinite(v)) continue;  // the caller's own text
      values.push_back(v);
      values.push_back(-v);
    }
  };
  for (int e = -45; e <= 38; ++e) with_neighbours(parsed("1e" + std::to_string(e)));
  for (int e = -149; e <= 127; ++e) with_neighbours(std::ldexp(1.0f, e));
  for (const std::uint32_t bits : {0x00000001u, 0x00000002u, 0x007ffffeu, 0x007fffffu, 0x00800000u, 0x00800001u,
                                   0x7f7ffffeu, 0x7f7fffffu}) {
    with_neighbours(from_bits(bits));
  }
  // About the switch: 1..9 digits before the point, whole numbers with
  // zeros behind them, and small values with zeros after the point.
  for (const char* text : {"123456789", "1234567e1", "123456e2", "12345e3", "1234e4", "123e5", "12e5", "12e6",
                           "1e5", "1e4", "1.5e5", "1.5e6", "1.25e7", "9.999999e5", "0.00123", "0.000123",
                           "0.0000123", "1.5e-4", "1.5e-5", "1e-3", "1e-4", "4294967296", "8796093022208",
                           "99999999999999", "1e14", "3.3554432e7"}) {
    with_neighbours(parsed(text));
  }
  for (const float x : values) EXPECT_EQ(ours(x), standard(x)) << describe(x);
}

// Every exponent of a single, with random fractions: a sample of what the
// whole range gives (DISABLED_EveryFinitePattern below holds all).
TEST(WriteShortest, SampledValuesGiveTheStandardConversionsText) {
  std::mt19937 random(20270104);
  int differences = 0;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (int n = 0; n < 2000; ++n) {
      const std::uint32_t bits = (random() & 0x807fffffu) | (exponent << 23);
      const float x = from_bits(bits);
      if (ours(x) != standard(x) && ++differences <= 10) ADD_FAILURE() << describe(x) << " " << ours(x);
    }
  }
  EXPECT_EQ(differences, 0);
}

// Every finite one of the 2^32 bit patterns. Minutes of work: run by hand,
// with --gtest_also_run_disabled_tests --gtest_filter='*EveryFinitePattern*'.
TEST(WriteShortest, DISABLED_EveryFinitePatternGivesTheStandardConversionsText) {
  char standard_text[64];
  char our_text[64];
  for (std::uint64_t bits = 0; bits <= UINT32_MAX; ++bits) {
    const float x = from_bits(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(x)) continue;
    const char* standard_end = std::to_chars(standard_text, standard_text + 15, x).ptr;
    const char* our_end = write_shortest(our_text, x);
    ASSERT_EQ(std::string_view(our_text, static_cast<std::size_t>(our_end - our_text)),
              std::string_view(standard_text, static_cast<std::size_t>(standard_end - standard_text)))
        << describe(x);
  }
}

}  // namespace
}  // namespace textio
