#include "props/narrowed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/props/float_bits.h"

namespace {

using props::narrowed;
using props_test::same_single;

constexpr float largest = std::numeric_limits<float>::max();  // 0x1.fffffep+127
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float smallest_subnormal = 0x1p-149f;

TEST(Narrowed, RoundsToNearestWithTiesToEven) {
  struct Case {
    double x;
    float expected;
  };
  const Case cases[] = {
      {1.0, 1.0f},
      {0x1.000001p0, 1.0f},                 // halfway: the even neighbour is 1
      {0x1.000003p0, 0x1.000004p0f},        // halfway: the even neighbour is above
      {0x1.0000010000001p0, 0x1.000002p0f}, // just above halfway
      {-0x1.000003p0, -0x1.000004p0f},
      {0.1, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
    EXPECT_TRUE(same_single(narrowed(c.x), c.expected));
  }
}

TEST(Narrowed, OverflowsToInfinityAndUnderflowsGraduallyWithoutAReport) {
  struct Case {
    double x;
    float expected;
  };
  const Case cases[] = {
      {0x1.fffffep+127, largest},
      {0x1.fffffefffffffp+127, largest},  // below halfway to 2^128
      {0x1.ffffffp+127, infinity},        // halfway: the even neighbour is 2^128
      {-0x1.ffffffp+127, -infinity},
      {1e300, infinity},
      {std::numeric_limits<double>::infinity(), infinity},
      {0x1p-149, smallest_subnormal},
      {0x1.8p-150, smallest_subnormal},  // above halfway to 0
      {0x1p-150, 0.0f},                  // halfway: the even neighbour is 0
      {-0x1p-150, -0.0f},
      {1e-300, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
    EXPECT_TRUE(same_single(narrowed(c.x), c.expected));
  }
  EXPECT_TRUE(std::isnan(narrowed(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
