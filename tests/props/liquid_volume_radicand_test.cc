#include "props/liquid_volume_radicand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturation_pressure.h"
#include "tests/props/math_failure_trap.h"

namespace {

using props::liquid_volume_radicand_reached;

float saturation_pressure_at(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return P_MPa;
}

// Whether the routine itself took the retained Z at T and P_MPa: it did
// when a state holding 1 and one holding 2 both come back unchanged, since
// no Z it computes is both. A retained 1 or 2 has a logarithm, so a call
// that fails in log (of a Z of 0 or below) computed its own Z.
bool routine_took_the_retained_z(float T, float P_MPa) {
  bool kept_both = true;
  for (const float retained : {1.0f, 2.0f}) {
    props::LiquidVolumeState state{retained};
    float v1 = 0.0f;
    const auto failure = props_test::failure_of([&] { props::saturated_liquid_volume(state, T, P_MPa, v1); });
    if (failure) {
      EXPECT_EQ(failure->function, "log") << T << " °C, " << P_MPa << " MPa";
      return false;
    }
    kept_both = kept_both && state.retained_z == retained;
  }
  return kept_both;
}

TEST(LiquidVolumeRadicand, IsReachedOutsideTheBandsWhereTheRetainedZIsTaken) {
  // The radicand falls below 1e-6 on the saturation line from about 365 to
  // 406 °C and from about -93.5 to -80.3 °C, and nowhere else.
  const struct {
    float T;
    bool reached;
  } cases[] = {{-100.0f, true}, {-90.0f, false}, {-50.0f, true},  {0.0f, true},    {100.0f, true},
               {360.0f, true},  {366.0f, false}, {370.0f, false}, {400.0f, false}, {410.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    EXPECT_EQ(liquid_volume_radicand_reached(c.T, saturation_pressure_at(c.T)), c.reached);
  }
}

TEST(LiquidVolumeRadicand, AgreesWithTheRoutineAtEveryTemperatureOfASweep) {
  // From -120 to 450 °C by 0.01 °C, the bands' edges among them, at the
  // saturation pressure and at twice it; and a NaN temperature, whose NaN
  // radicand the routine takes as reached.
  for (int k = -12000; k <= 45000; ++k) {
    const float T = props::narrowed(double(k) / 100.0);
    for (const float P_MPa : {saturation_pressure_at(T), 2.0f * saturation_pressure_at(T)}) {
      ASSERT_EQ(liquid_volume_radicand_reached(T, P_MPa), !routine_took_the_retained_z(T, P_MPa))
          << T << " °C, " << P_MPa << " MPa";
    }
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(liquid_volume_radicand_reached(nan, 0.1f));
  EXPECT_FALSE(routine_took_the_retained_z(nan, 0.1f));
}

}  // namespace
