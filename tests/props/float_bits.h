// Comparison of single-precision results by their bit patterns.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <span>
#include <sstream>

namespace props_test {

/// The 32 bits of a single.
inline std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

/// Success when both singles have the same bit pattern; the message shows
/// both values with nine significant digits and their patterns.
inline ::testing::AssertionResult same_single(float actual, float expected) {
  if (bits(actual) == bits(expected)) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream message;
  message << std::setprecision(9) << actual << " (0x" << std::hex << bits(actual) << ") where " << std::dec << expected
          << " (0x" << std::hex << bits(expected) << ") was expected";
  return ::testing::AssertionFailure() << message.str();
}

/// A constant stored as a single, and the exact value that single holds.
struct SingleConstant {
  const char* symbol;
  float stored;
  double exact;
};

/// Each single holds exactly its value.
inline void expect_exact_singles(std::span<const SingleConstant> constants) {
  for (const SingleConstant& k : constants) {
    SCOPED_TRACE(k.symbol);
    EXPECT_EQ(static_cast<double>(k.stored), k.exact);
    EXPECT_TRUE(same_single(k.stored, static_cast<float>(k.exact)));
  }
}

/// A constant stored as a double, and the published decimal it must be.
struct DoubleConstant {
  const char* symbol;
  double stored;
  double published;
};

/// Each double has the bit pattern of its published decimal.
inline void expect_published_doubles(std::span<const DoubleConstant> constants) {
  for (const DoubleConstant& k : constants) {
    SCOPED_TRACE(k.symbol);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(k.stored), std::bit_cast<std::uint64_t>(k.published));
  }
}

}  // namespace props_test
