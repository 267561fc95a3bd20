#include "props/saturated_liquid_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "props/narrowed.h"
#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"
#include "tests/props/math_failure_trap.h"

namespace {

using props::LiquidVolumeState;
using props::saturated_liquid_volume;
using props_test::failure_of;
using props_test::same_single;

// The patterns of the nearest single to each decimal (see float_bits.h
// for how they were found); A11a5 is the single nearest to its own
// decimal, one unit in the last place below the product of A11 and a5.
TEST(SaturatedLiquidVolumeConstants, SinglesHaveTheBitsOfTheirDecimals) {
  namespace c = props::subregion1;
  // clang-format off
  const props_test::SingleConstant cases[] = {
      {"T0", c::T0, 0x43889333},  // 273.15
      {"Tc", c::Tc, 0x4421d333},  // 647.3
      {"pc", c::pc, 0x41b0f5c3},  // 22.12
      {"a1", c::a1, 0x3f5805bd},  // 0.84383756
      {"a2", c::a2, 0x3a0c90dc},  // 0.0005362162
      {"a3", c::a3, 0x3fdc28f6},  // 1.72
      {"2a4", c::two_a4, 0x3e165eaf},  // 0.14684556
      {"2a5", c::two_a5, 0x3dcbcfa9},  // 0.099517174
      {"a6", c::a6, 0x3f2759e5},  // 0.65371543
      {"a7", c::a7, 0x359a59b3},  // 1.15e-06
      {"a8", c::a8, 0x377d785e},  // 1.5108e-05
      {"a9", c::a9, 0x3e1148fe},  // 0.14188
      {"a10", c::a10, 0x40e0168e},  // 7.0027533
      {"a11", c::a11, 0x399d0a09},  // 0.0002995285
      {"a12", c::a12, 0x3e50e560},  // 0.204
      {"A11a5", c::A11_a5, 0x3ecb5ec8},  // 0.3972075
      {"-A12", c::minus_A12, 0x3cd6597d},  // 0.026165718
      {"A13", c::A13, 0x3ac78baa},  // 0.0015224118
      {"A14", c::A14, 0x3cbb20ce},  // 0.022842791
      {"A15", c::A15, 0x43722a2a},  // 242.1647
      {"A16", c::A16, 0x2f0b9b55},  // 1.2697161e-10
      {"A17", c::A17, 0x345ec8b9},  // 2.0748384e-07
      {"2A18", c::two_A18, 0x333abf37},  // 4.348041e-08
      {"3A19", c::three_A19, 0x3163f398},  // 3.3171315e-09
      {"A20", c::A20, 0x414ef362},  // 12.93442
      {"3A21", c::three_A21, 0x38249977},  // 3.9243572e-05
      {"A22", c::A22, 0x29882e31},  // 6.047626e-14
      {"-5/17", c::minus_5_over_17, 0xbe969697},  // -0.29411766
      {"vc", c::vc, 0x3b4fbfc6},  // 0.00317
  };
  const props_test::DoubleConstant threshold[] = {
      {"radicand threshold", c::radicand_threshold, 0x3eb0c6f7a0b5ed8d},  // 1e-06
  };
  // clang-format on
  props_test::expect_single_bits(cases);
  props_test::expect_double_bits(threshold);
}

// One table row's pressure and liquid volume.
float v1_at(LiquidVolumeState& state, float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  float v1 = -1.0f;
  saturated_liquid_volume(state, T, P_MPa, v1);
  return v1;
}

TEST(SaturatedLiquidVolume, ResultsDoNotDependOnTheRetainedZWhereItIsComputed) {
  struct Case {
    float T;
    float v1;
    std::optional<float> retained_z;
  };
  // clang-format off
  const Case cases[] = {
      {-50.0f, 0.0010692383f, 1.3072697f},
      {0.0f, 0.0010002243f, 1.7128366f},
      {20.0f, 0.0010017246f, 1.7340629f},
      {100.0f, 0.0010437081f, 1.5828058f},
      {150.0f, 0.0010907834f, 1.4034208f},
      {300.0f, 0.0014040623f, 0.6602999f},
      {350.0f, 0.0017411193f, 0.33655152f},
      {360.0f, 0.0019003957f, 0.25380707f},
      {1000.0f, -10.772068f, std::nullopt},  // far outside subregion 1
  };
  // clang-format on
  for (const float retained_before : {0.0f, 0.5f, 2.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "T = " << c.T << ", retained Z " << retained_before);
      LiquidVolumeState state{retained_before};
      EXPECT_TRUE(same_single(v1_at(state, c.T), c.v1));
      if (c.retained_z) {
        EXPECT_TRUE(same_single(state.retained_z, *c.retained_z));
      }
    }
  }
}

// At 150 °C the narrowed θ is a6 itself, so the tenth power of a6 − θ is 0
// and is formed without a logarithm (a logarithm of 0 would end the run).
TEST(SaturatedLiquidVolume, ThetaEqualToA6GivesAVanishingTenthPower) {
  namespace c = props::subregion1;
  const float T = 150.0f;
  const float theta =
      props::narrowed((static_cast<double>(T) + static_cast<double>(c::T0)) / static_cast<double>(c::Tc));
  ASSERT_TRUE(same_single(theta, c::a6));
  LiquidVolumeState state;
  EXPECT_TRUE(same_single(v1_at(state, T), 0.0010907834f));
}

// Rows of one table run, in order, through one state.
struct Row {
  float T;
  std::optional<float> v1;
  float retained_z;
};

void expect_run(std::initializer_list<Row> rows) {
  LiquidVolumeState state;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "T = " << row.T);
    const float v1 = v1_at(state, row.T);
    if (row.v1) {
      EXPECT_TRUE(same_single(v1, *row.v1));
    }
    EXPECT_TRUE(same_single(state.retained_z, row.retained_z));
  }
}

TEST(SaturatedLiquidVolume, RowsNearTheCriticalPointUseTheZOf360) {
  expect_run({
      {360.0f, 0.0019003957f, 0.25380707f},
      {370.0f, 0.0019121957f, 0.25380707f},
      {380.0f, 0.0019274926f, 0.25380707f},
      {390.0f, 0.0019474139f, 0.25380707f},
      {400.0f, 0.001973389f, 0.25380707f},
      {410.0f, 0.0024730656f, 0.11976616f},  // the radicand is large enough again
  });
}

TEST(SaturatedLiquidVolume, ARowAtMinus90UsesTheZOfMinus100) {
  expect_run({
      {-100.0f, std::nullopt, 0.13403268f},  // v1 here is not what this row is for
      {-90.0f, 0.0021951904f, 0.13403268f},
  });
}

// Whole degrees where the radicand is below 1e-6 and the retained Z is used.
bool radicand_is_small(int t) { return (t >= -91 && t <= -81) || (t >= 365 && t <= 406); }

// Where the pressure routine itself ends the run.
bool pressure_fails(int t) { return (t >= -282 && t <= -274) || t >= 7654; }

// Where Z comes out negative, so that its logarithm fails.
bool z_is_negative(int t) { return t == -93 || t == -92; }

// A call keeps the retained Z exactly when two different retained values
// come out unchanged: a computed Z does not depend on what was retained.
TEST(SaturatedLiquidVolume, WholeDegreeSweepKeepsZOnlyWhereTheRadicandIsSmall) {
  for (int t = -999; t <= 9999; ++t) {
    if (pressure_fails(t)) continue;
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    LiquidVolumeState first{0.5f};
    LiquidVolumeState second{2.0f};
    float v1 = 0.0f;
    const auto failure = failure_of([&] {
      saturated_liquid_volume(first, T, P_MPa, v1);
      saturated_liquid_volume(second, T, P_MPa, v1);
    });
    if (z_is_negative(t)) {
      EXPECT_EQ(failure, props_test::log_domain);
      continue;
    }
    ASSERT_EQ(failure, std::nullopt);
    const bool kept = props_test::bits(first.retained_z) == 0x3f000000 &&  // 0.5
                      props_test::bits(second.retained_z) == 0x40000000;   // 2.0
    EXPECT_EQ(kept, radicand_is_small(t));
    if (!kept) {
      EXPECT_TRUE(same_single(first.retained_z, second.retained_z));
    }
    if (std::isinf(P_MPa)) {
      EXPECT_TRUE(std::isnan(v1)) << v1;  // no report for an infinite pressure
    }
  }
}

constexpr float sentinel = -12345.0f;

// A failing call ends inside the routine: it writes neither v1 nor the
// retained Z.
struct FailingCase {
  int T;
  float retained_z;
  props_test::MathFailureSeen failure;
};

TEST(SaturatedLiquidVolume, FailingCallsWriteNeitherTheVolumeNorTheState) {
  // clang-format off
  const FailingCase cases[] = {
      // A first row in a small-radicand range finds no Z computed yet: ln 0.
      {-91, 0.0f, props_test::log_singularity},
      {-81, 0.0f, props_test::log_singularity},
      {365, 0.0f, props_test::log_singularity},
      {370, 0.0f, props_test::log_singularity},
      {406, 0.0f, props_test::log_singularity},
      // Z computed and negative, whatever was retained.
      {-93, 1.0f, props_test::log_domain},
      {-92, 1.0f, props_test::log_domain},
      {-93, 0.0f, props_test::log_domain},
  };
  // clang-format on
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.T << ", retained Z " << c.retained_z);
    const float T = static_cast<float>(c.T);
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    LiquidVolumeState state{c.retained_z};
    float v1 = sentinel;
    EXPECT_EQ(failure_of([&] { saturated_liquid_volume(state, T, P_MPa, v1); }), c.failure);
    EXPECT_TRUE(same_single(v1, sentinel));
    EXPECT_TRUE(same_single(state.retained_z, c.retained_z));
  }
}

}  // namespace
