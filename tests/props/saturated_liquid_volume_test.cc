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

TEST(SaturatedLiquidVolumeConstants, SinglesHoldTheirExactValues) {
  namespace c = props::subregion1;
  // clang-format off
  const props_test::SingleConstant cases[] = {
      {"T0", c::T0, 273.149993896484375},
      {"Tc", c::Tc, 647.29998779296875},
      {"pc", c::pc, 22.1200008392333984375},
      {"a1", c::a1, 0.843837559223175048828125},
      {"a2", c::a2, 0.00053621619008481502532958984375},
      {"a3", c::a3, 1.7200000286102294921875},
      {"2a4", c::two_a4, 0.14684556424617767333984375},
      {"2a5", c::two_a5, 0.099517174065113067626953125},
      {"a6", c::a6, 0.653715431690216064453125},
      {"a7", c::a7, 0.0000011500000027808710001409053802490234375},
      {"a8", c::a8, 0.000015108000297914259135723114013671875},
      {"a9", c::a9, 0.1418800055980682373046875},
      {"a10", c::a10, 7.00275325775146484375},
      {"a11", c::a11, 0.00029952850309200584888458251953125},
      {"a12", c::a12, 0.203999996185302734375},
      {"A11a5", c::A11_a5, 0.3972074985504150390625},
      {"-A12", c::minus_A12, 0.02616571821272373199462890625},
      {"A13", c::A13, 0.00152241182513535022735595703125},
      {"A14", c::A14, 0.0228427909314632415771484375},
      {"A15", c::A15, 242.164703369140625},
      {"A16", c::A16, 1.2697161377861476694306475110352039337158203125E-10},
      {"A17", c::A17, 2.074838363341768854297697544097900390625E-7},
      {"2A18", c::two_A18, 4.3480408606910714297555387020111083984375E-8},
      {"3A19", c::three_A19, 3.3171314584024003124795854091644287109375E-9},
      {"A20", c::A20, 12.9344196319580078125},
      {"3A21", c::three_A21, 0.00003924357224605046212673187255859375},
      {"A22", c::A22, 6.04762618564187726111214260527049191296100616455078125E-14},
      {"-5/17", c::minus_5_over_17, -0.2941176593303680419921875},
      {"vc", c::vc, 0.0031699999235570430755615234375},
  };
  // clang-format on
  props_test::expect_exact_singles(cases);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(c::radicand_threshold), std::bit_cast<std::uint64_t>(1e-6));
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
