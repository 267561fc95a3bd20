#include "props/narrowed.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "tests/props/float_bits.h"
#include "tests/props/math_failure_trap.h"

namespace {

using props::narrowed;
using props_test::failure_of;
using props_test::same_single;

constexpr float largest = std::numeric_limits<float>::max();  // 0x1.fffffep+127
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float smallest_normal = std::numeric_limits<float>::min();  // 0x1p-126
constexpr float largest_subnormal = 0x1.fffffcp-127f;                 // (2^23 - 1) · 2^-149
constexpr float smallest_subnormal = 0x1p-149f;
constexpr double double_max = std::numeric_limits<double>::max();
constexpr double double_infinity = std::numeric_limits<double>::infinity();

struct Case {
  double x;
  float expected;
};

// The result of each case, compared by its bits (so the sign of a zero
// counts too), and no math failure reported on the way.
void expect_narrowed(const Case& c) {
  SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
  float result = 0.0f;
  EXPECT_EQ(failure_of([&] { result = narrowed(c.x); }), std::nullopt);
  EXPECT_TRUE(same_single(result, c.expected));
}

TEST(Narrowed, RoundsToNearestWithTiesToEven) {
  // clang-format off
  const Case cases[] = {
      {1.0, 1.0f},
      {0x1.000001p0, 1.0f},                  // halfway: the even neighbour is 1
      {0x1.000003p0, 0x1.000004p0f},         // halfway: the even neighbour is above
      {0x1.0000010000001p0, 0x1.000002p0f},  // just above halfway
      {0x1.0000009999999p0, 1.0f},           // just below halfway
      {-0x1.000003p0, -0x1.000004p0f},
      {0.1, 0.1f},
  };
  // clang-format on
  for (const Case& c : cases) expect_narrowed(c);
}

// Above the largest single the next step of the singles' grid is 2^128, an
// even neighbour beyond the range: from halfway, 0x1.ffffffp+127, on the
// result is infinity, below halfway the largest single.
TEST(Narrowed, OverflowsToInfinityFromHalfwayAboveTheLargestSingle) {
  // clang-format off
  const Case cases[] = {
      {0x1.fffffep+127, largest},          // the largest single itself
      {0x1.fffffe0000001p+127, largest},   // the next double
      {0x1.fffffefffffffp+127, largest},   // the double below halfway
      {0x1.ffffffp+127, infinity},         // halfway
      {0x1.ffffff0000001p+127, infinity},  // the double above halfway
      {0x1p+128, infinity},
      {double_max, infinity},
      {double_infinity, infinity},
      {-0x1.fffffep+127, -largest},
      {-0x1.fffffefffffffp+127, -largest},
      {-0x1.ffffffp+127, -infinity},
      {-0x1.ffffff0000001p+127, -infinity},
      {-double_max, -infinity},
      {-double_infinity, -infinity},
  };
  // clang-format on
  for (const Case& c : cases) expect_narrowed(c);
}

// Below 2^-126 the singles are the multiples of 2^-149: there the result is
// the nearest multiple, ties to the even one, and a magnitude up to half of
// 2^-149 gives a zero of the sign of x.
TEST(Narrowed, UnderflowsGraduallyToSubnormalsAndSignedZeros) {
  // clang-format off
  const Case cases[] = {
      {0x1p-126, smallest_normal},
      {0x1.fffffep-127, smallest_normal},  // halfway from the largest subnormal (odd multiple)
      {0x1.fffffcp-127, largest_subnormal},
      {0x1.fffffap-127, 0x1.fffff8p-127f},  // halfway: the even multiple 2^23 - 2 is below
      {0x1.8p-149, 0x1p-148f},              // halfway between 1 and 2 multiples: 2
      {0x1p-149, smallest_subnormal},
      {0x1.8p-150, smallest_subnormal},              // three quarters of the smallest subnormal
      {0x1.0000000000001p-150, smallest_subnormal},  // just above halfway to 0
      {0x1p-150, 0.0f},                              // halfway: the even neighbour is 0
      {0x1p-1074, 0.0f},                             // the smallest double
      {0.0, 0.0f},
      {-0x1.fffffep-127, -smallest_normal},
      {-0x1p-149, -smallest_subnormal},
      {-0x1p-150, -0.0f},
      {-0x1p-1074, -0.0f},
      {-0.0, -0.0f},
  };
  // clang-format on
  for (const Case& c : cases) expect_narrowed(c);
}

// A quiet NaN stays the quiet NaN of its sign: the payload of the double's
// default NaN is empty, and so is the single's.
TEST(Narrowed, KeepsAQuietNaNWithItsSign) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float single_nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{nan, single_nan}, {-nan, -single_nan}};
  for (const Case& c : cases) expect_narrowed(c);
}

}  // namespace
