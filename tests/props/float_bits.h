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

// The bit patterns of the constants' tables below were derived once, by
// hand, from each constant's decimal as the formulation prints it: the
// double nearest to that decimal (a correctly rounding strtod), and for a
// single that double narrowed to the nearest single. Each single's pattern
// was also checked against the exact stored value printed beside it. The
// decimal is kept in a comment; the pattern is what is compared, so that a
// mistyped literal in the routines fails here instead of being typed again.

/// A constant stored as a single, and the bit pattern it must have.
struct SingleConstant {
  const char* symbol;
  float stored;
  std::uint32_t bits;
};

/// Each single has its bit pattern.
inline void expect_single_bits(std::span<const SingleConstant> constants) {
  for (const SingleConstant& k : constants) {
    SCOPED_TRACE(k.symbol);
    EXPECT_EQ(bits(k.stored), k.bits) << std::hex << "0x" << bits(k.stored) << " where 0x" << k.bits << " was expected";
  }
}

/// A constant stored as a double, and the bit pattern it must have.
struct DoubleConstant {
  const char* symbol;
  double stored;
  std::uint64_t bits;
};

/// Each double has its bit pattern.
inline void expect_double_bits(std::span<const DoubleConstant> constants) {
  for (const DoubleConstant& k : constants) {
    SCOPED_TRACE(k.symbol);
    const auto stored = std::bit_cast<std::uint64_t>(k.stored);
    EXPECT_EQ(stored, k.bits) << std::hex << "0x" << stored << " where 0x" << k.bits << " was expected";
  }
}

}  // namespace props_test
