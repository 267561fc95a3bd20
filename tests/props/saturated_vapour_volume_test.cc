#include "props/saturated_vapour_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"
#include "tests/props/math_failure_trap.h"

namespace {

using props::saturated_vapour_volume;
using props_test::failure_of;
using props_test::same_single;

// The patterns of the nearest single or double to each decimal (see
// float_bits.h for how they were found). Tc and pc are doubles that hold
// the singles nearest to 647.3 and 22.12: their decimals are those singles'
// exact values.
TEST(SaturatedVapourVolumeConstants, HaveTheBitsOfTheirDecimals) {
  namespace c = props::region2;
  // clang-format off
  const props_test::SingleConstant singles[] = {
      {"T0", c::T0, 0x43889333},  // 273.15
      {"boundary exponent", c::boundary_exponent, 0x41200000},  // 10
  };
  const props_test::DoubleConstant doubles[] = {
      {"Tc", c::Tc, 0x40843a6660000000},  // 647.29998779296875
      {"pc", c::pc, 0x40361eb860000000},  // 22.1200008392333984375
      {"I1", c::I1, 0x40110a91a08477fd},  // 4.260321148
      {"b", c::b, 0x3fe86d3a06cf0b9d},  // 0.7633333333
      {"B11", c::B11, 0x3fb1137f6032c7b5},  // 0.06670375918
      {"B12", c::B12, 0x3ff6394713ff8017},  // 1.388983801
      {"B21", c::B21, 0x3fb57a89ecfce5be},  // 0.08390104328
      {"B22", c::B22, 0x3f9ac633ef027034},  // 0.02614670893
      {"B23", c::B23, 0xbfa145a272836faa},  // -0.03373439453
      {"B31", c::B31, 0x3fdcef12d303821c},  // 0.4520918904
      {"B32", c::B32, 0x3fbb5e09d18920db},  // 0.1069036614
      {"B41", c::B41, 0xbfe31efeeebd4a69},  // -0.5975336707
      {"B42", c::B42, 0xbfb6a65231489ff3},  // -0.08847535804
      {"B51", c::B51, 0x3fe310d5fc1b5005},  // 0.5958051609
      {"B52", c::B52, 0xbfe0828056b6f7cd},  // -0.5159303373
      {"B53", c::B53, 0x3fca8f6de0dffd77},  // 0.2075021122
      {"B61", c::B61, 0x3fbe7ac8919f6748},  // 0.1190610271
      {"B62", c::B62, 0xbfb9428d1e023ee0},  // -0.09867174132
      {"b61", c::b61, 0x3fd9a38d32cce9a5},  // 0.4006073948
      {"B71", c::B71, 0x3fc58e209544f7e1},  // 0.1683998803
      {"B72", c::B72, 0xbfadbe8bec72dd80},  // -0.05809438001
      {"b71", c::b71, 0x3fb61bbe1189177e},  // 0.08636081627
      {"B81", c::B81, 0x3f7ad6add4d42fb8},  // 0.006552390126
      {"B82", c::B82, 0x3f42b6141e16005e},  // 0.0005710218649
      {"b81", c::b81, 0xbfeb4dadcecebd64},  // -0.8532322921
      {"b82", c::b82, 0x3fd62534c9621383},  // 0.3460208861
      {"B90", c::B90, 0x40683514870b219c},  // 193.6587558
      {"B91", c::B91, 0xc095b216f6944674},  // -1388.522425
      {"B92", c::B92, 0x40b01e9b72b45283},  // 4126.607219
      {"B93", c::B93, 0xc0b96c363076c051},  // -6508.211677
      {"B94", c::B94, 0x40b671fbeaf6837f},  // 5745.984054
      {"B95", c::B95, 0xc0a50a2d3e2d6239},  // -2693.088365
      {"B96", c::B96, 0x40805c932c8aa286},  // 523.5718623
      {"L0", c::L0, 0x402f7cca9b6f31bc},  // 15.74373327
      {"L1", c::L1, 0xc04115d6de73934b},  // -34.17061978
      {"L2", c::L2, 0x40335055a8fee751},  // 19.31380707
      {"vc", c::vc, 0x3f69f7f8ca8198f2},  // 0.00317
  };
  // clang-format on
  props_test::expect_single_bits(singles);
  props_test::expect_double_bits(doubles);
}

// One table row's pressure and vapour volume.
float v2_at(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  float v2 = -1.0f;
  saturated_vapour_volume(T, P_MPa, v2);
  return v2;
}

TEST(SaturatedVapourVolume, ResultsWithTheSaturationPressure) {
  struct Case {
    float T;
    float v2;
  };
  // clang-format off
  const Case cases[] = {
      {-50.0f, 15999.883f},
      {0.0f, 206.30518f},
      {20.0f, 57.83833f},
      {100.0f, 1.6729969f},
      {150.0f, 0.39244723f},
      {200.0f, 0.12716006f},
      {300.0f, 0.021648718f},
      {350.0f, 0.008799105f},
      {374.0f, 0.005015296f},
      {400.0f, 0.0027593586f},
      {500.0f, -0.00934073f},
      {1000.0f, 5.471654e+23f},
      {1180.0f, 3.0091616e+38f},
      {1181.0f, std::numeric_limits<float>::infinity()},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.T);
    EXPECT_TRUE(same_single(v2_at(c.T), c.v2));
  }
}

TEST(SaturatedVapourVolume, InfinitePressureGivesNaNWithoutAReport) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(3000.0f, P_bar, P_MPa, P_kgf);
  ASSERT_TRUE(std::isinf(P_MPa));
  float v2 = 0.0f;
  saturated_vapour_volume(3000.0f, P_MPa, v2);
  EXPECT_TRUE(std::isnan(v2)) << v2;
}

enum class Outcome {
  unspecified,         // no report; the value is not pinned down
  finite_nonnegative,  // an ordinary result
  negative,            // meaningless above the critical point, but finite
  infinite,            // χ·vc beyond the single range
  nan,                 // the pressure is +infinity
  pressure_fails,      // the pressure routine already ends the run
  log_fails,           // r narrows to 0
  exp_fails,           // r^10 beyond the largest double
};

struct Range {
  int first;
  int last;
  Outcome outcome;
};

// Every whole degree for which the pressure routine delivers a pressure.
const Range whole_degree_ranges[] = {
    {-999, -390, Outcome::unspecified},
    {-389, -369, Outcome::exp_fails},
    {-368, -283, Outcome::nan},
    {-282, -274, Outcome::pressure_fails},
    {-273, -220, Outcome::log_fails},
    {-219, -214, Outcome::unspecified},  // P_MPa is subnormal
    {-213, 475, Outcome::finite_nonnegative},
    {476, 544, Outcome::negative},
    {545, 587, Outcome::finite_nonnegative},
    {588, 747, Outcome::negative},
    {748, 1180, Outcome::finite_nonnegative},
    {1181, 2712, Outcome::infinite},
    {2713, 2854, Outcome::exp_fails},
    {2855, 7653, Outcome::nan},
};

constexpr float sentinel = -12345.0f;

// A failing call ends inside the routine and does not write v2.
TEST(SaturatedVapourVolume, WholeDegreeSweepWithTheSaturationPressure) {
  const Range* range = whole_degree_ranges;
  const Range* const end = std::end(whole_degree_ranges);
  for (int t = -999; t <= 7653; ++t) {
    if (t > range->last) ++range;
    ASSERT_NE(range, end);
    ASSERT_GE(t, range->first) << "ranges leave out " << t;
    if (range->outcome == Outcome::pressure_fails) continue;
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    float v2 = sentinel;
    const auto failure = failure_of([&] { saturated_vapour_volume(T, P_MPa, v2); });
    switch (range->outcome) {
      case Outcome::log_fails:
        EXPECT_EQ(failure, props_test::log_singularity);
        EXPECT_TRUE(same_single(v2, sentinel));
        continue;
      case Outcome::exp_fails:
        EXPECT_EQ(failure, props_test::exp_overflow);
        EXPECT_TRUE(same_single(v2, sentinel));
        continue;
      default: break;
    }
    ASSERT_EQ(failure, std::nullopt);
    switch (range->outcome) {
      case Outcome::finite_nonnegative: EXPECT_TRUE(std::isfinite(v2) && v2 >= 0.0f) << v2; break;
      case Outcome::negative: EXPECT_TRUE(std::isfinite(v2) && v2 < 0.0f) << v2; break;
      case Outcome::infinite: EXPECT_TRUE(same_single(v2, std::numeric_limits<float>::infinity())); break;
      case Outcome::nan: EXPECT_TRUE(std::isnan(v2)) << v2; break;
      default: break;  // reaching here without a report is the check
    }
  }
  EXPECT_EQ(range, end - 1);
}

}  // namespace
