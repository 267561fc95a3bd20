// Comparison of single-precision results by their bit patterns.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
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
  message << std::setprecision(9) << actual << " (0x" << std::hex << bits(actual) << ") where "
          << std::dec << expected << " (0x" << std::hex << bits(expected)
          << ") was expected";
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace props_test
