#include "props/saturation_pressure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "tests/props/float_bits.h"
#include "tests/props/math_failure_trap.h"

namespace {

using props::saturation_pressure;
using props_test::failure_of;
using props_test::same_single;

// The patterns of the nearest single or double to each decimal (see
// float_bits.h for how they were found).
TEST(SaturationPressureConstants, SinglesHaveTheBitsOfTheirDecimals) {
  namespace c = props::saturation_line;
  // clang-format off
  const props_test::SingleConstant cases[] = {
      {"T0", c::T0, 0x43889333},  // 273.15
      {"Tc", c::Tc, 0x4421d333},  // 647.3
      {"MPa per bar", c::MPa_per_bar, 0x3dcccccd},  // 0.1
      {"bar per kgf/cm2", c::bar_per_kgf_per_cm2, 0x3f7b0cdd},  // 0.980665
      {"cm2 per m2", c::cm2_per_m2, 0x461c4000},  // 10000
  };
  // clang-format on
  props_test::expect_single_bits(cases);
}

TEST(SaturationPressureConstants, DoublesHaveTheBitsOfThePublishedDecimals) {
  namespace c = props::saturation_line;
  // clang-format off
  const props_test::DoubleConstant cases[] = {
      {"k1", c::k1, 0xc01ec3d2fe58fab2},  // -7.691234564
      {"k2", c::k2, 0xc03a148a68cf2166},  // -26.08023696
      {"k3", c::k3, 0xc065057600a2bd2f},  // -168.1706546
      {"k4", c::k4, 0x40500ee718d36090},  // 64.23285504
      {"k5", c::k5, 0xc05dbdbc60029f17},  // -118.9646225
      {"k6", c::k6, 0x4010ab20cd7ffb0d},  // 4.16711732
      {"k7", c::k7, 0x4034f99e07bd63a3},  // 20.9750676
      {"k8", c::k8, 0x41cdcd6500000000},  // 1000000000
      {"k9", c::k9, 0x4018000000000000},  // 6
      {"pc", c::pc, 0x406ba66666666666},  // 221.2
  };
  // clang-format on
  props_test::expect_double_bits(cases);
}

// Each expected single is the shortest decimal that identifies it.
TEST(SaturationPressure, OrdinaryTemperatures) {
  struct Case {
    float T;
    float P_bar;
    float P_MPa;
    float P_kgf;
  };
  // clang-format off
  const Case cases[] = {
      {-50.0f, 6.436605e-05f, 6.436605e-06f, 0.65635103f},
      {0.0f, 0.006108006f, 0.0006108006f, 62.284325f},
      {20.0f, 0.023365607f, 0.0023365607f, 238.2629f},
      {100.0f, 1.0132526f, 0.101325266f, 10332.302f},
      {150.0f, 4.759969f, 0.4759969f, 48538.176f},
      {300.0f, 85.926926f, 8.592692f, 876210.75f},
      {350.0f, 165.35126f, 16.535126f, 1686113.5f},
      {374.0f, 220.80524f, 22.080524f, 2251586.8f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.T);
    float P_bar = -1.0f, P_MPa = -1.0f, P_kgf = -1.0f;
    saturation_pressure(c.T, P_bar, P_MPa, P_kgf);
    EXPECT_TRUE(same_single(P_bar, c.P_bar));
    EXPECT_TRUE(same_single(P_MPa, c.P_MPa));
    EXPECT_TRUE(same_single(P_kgf, c.P_kgf));
  }
}

TEST(SaturationPressure, ExtrapolatesOutsideTheFormulation) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  saturation_pressure(-999.0f, P_bar, P_MPa, P_kgf);
  EXPECT_TRUE(same_single(P_bar, 9.195639e+22f));
  // Above the critical point the pressure keeps rising; this figure is
  // known to seven digits only.
  saturation_pressure(400.0f, P_bar, P_MPa, P_kgf);
  EXPECT_NEAR(P_bar, 300.5639, 0.00005);
}

// -273.15 as a single is -T0: θ is exactly 0, N / D is -infinity and its
// exponential is 0 without a report.
TEST(SaturationPressure, AbsoluteZeroGivesZeroPressure) {
  const float T = -273.15f;
  ASSERT_EQ(static_cast<double>(T) + static_cast<double>(props::saturation_line::T0), 0.0);
  float P_bar = -1.0f, P_MPa = -1.0f, P_kgf = -1.0f;
  saturation_pressure(T, P_bar, P_MPa, P_kgf);
  EXPECT_TRUE(same_single(P_bar, 0.0f));
  EXPECT_TRUE(same_single(P_MPa, 0.0f));
  EXPECT_TRUE(same_single(P_kgf, 0.0f));
}

// What one output looks like, as a set of allowed classes.
enum Class : unsigned {
  normal = 1,     // positive, normal
  subnormal = 2,  // positive, subnormal
  zero = 4,       // +0
  infinite = 8,   // +infinity
  any = normal | subnormal | zero | infinite,
};

unsigned class_of(float x) {
  if (std::signbit(x)) return 0;
  switch (std::fpclassify(x)) {
    case FP_NORMAL: return normal;
    case FP_SUBNORMAL: return subnormal;
    case FP_ZERO: return zero;
    case FP_INFINITE: return infinite;
    default: return 0;
  }
}

// Every whole degree the dialog accepts, range by range. In the ranges
// marked `fails` the exponential overflows and the run ends.
struct Range {
  int first;
  int last;
  bool fails;
  unsigned P_bar;
  unsigned P_MPa;
  unsigned P_kgf;
};

const Range whole_degree_ranges[] = {
    {-999, -390, false, normal, normal, normal},
    {-389, -373, false, normal, normal, infinite},
    {-372, -369, false, infinite, normal, infinite},
    {-368, -283, false, infinite, infinite, infinite},
    {-282, -274, true, 0, 0, 0},
    {-273, -265, false, zero, zero, zero},
    {-264, -222, false, zero | subnormal, zero, zero | subnormal},
    {-221, -214, false, any, subnormal, any},
    {-213, 2671, false, normal, normal, normal},
    {2672, 2819, false, normal, normal, infinite},
    {2820, 2854, false, infinite, normal, infinite},
    {2855, 7653, false, infinite, infinite, infinite},
    {7654, 9999, true, 0, 0, 0},
};

constexpr float sentinel = -12345.0f;

// A failing call ends inside the routine: none of the outputs is written.
TEST(SaturationPressure, WholeDegreeSweepFromMinus999To9999) {
  const Range* range = whole_degree_ranges;
  const Range* const end = std::end(whole_degree_ranges);
  for (int t = -999; t <= 9999; ++t) {
    if (t > range->last) ++range;
    ASSERT_NE(range, end);
    ASSERT_GE(t, range->first) << "ranges leave out " << t;
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    float P_bar = sentinel, P_MPa = sentinel, P_kgf = sentinel;
    const auto failure = failure_of([&] { saturation_pressure(T, P_bar, P_MPa, P_kgf); });
    if (range->fails) {
      EXPECT_EQ(failure, props_test::exp_overflow);
      EXPECT_TRUE(same_single(P_bar, sentinel));
      EXPECT_TRUE(same_single(P_MPa, sentinel));
      EXPECT_TRUE(same_single(P_kgf, sentinel));
      continue;
    }
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(class_of(P_bar) & range->P_bar) << P_bar;
    EXPECT_TRUE(class_of(P_MPa) & range->P_MPa) << P_MPa;
    EXPECT_TRUE(class_of(P_kgf) & range->P_kgf) << P_kgf;
  }
  EXPECT_EQ(range, end - 1);
}

}  // namespace
