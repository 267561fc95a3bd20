// The saturation temperature of a pressure through the library: the
// routine's own on the saturation line, NaN off it, and the status that
// says which.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/vaptab.h"
#include "props/saturation_temperature.h"
#include "tests/props/float_bits.h"

namespace {

using props_test::same_single;

TEST(SaturationTemperature, IsTheRoutinesOnTheLineAndNanOffIt) {
  // The ends of the line are the pressures the routine gives at 0.01 and
  // 374.15 °C, exactly; a double just beyond either end is off the line.
  const double lowest = props::lowest_saturation_pressure();
  const double highest = props::highest_saturation_pressure();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const float off = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    double p_MPa;
    float t_C;  // NaN: off the line
  };
  const Case cases[] = {
      {lowest, 0.01f},
      {highest, 374.15f},
      {0.1, props::saturation_temperature(0.1)},
      {1.5, props::saturation_temperature(1.5)},
      {std::nextafter(lowest, 0.0), off},
      {std::nextafter(highest, inf), off},
      {30.0, off},  // not 374.15 °C, as the first library gave it
      {0.0, off},   // not 0.01 °C
      {-5.0, off},
      {nan, off},
      {inf, off},
      {-inf, off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p_MPa);
    EXPECT_TRUE(same_single(vaptab_saturation_temperature(c.p_MPa), c.t_C));
    float t_C = -7.0f;
    EXPECT_EQ(vaptab_saturation_temperature_of(c.p_MPa, &t_C),
              std::isnan(c.t_C) ? VAPTAB_OFF_THE_SATURATION_LINE : VAPTAB_OK);
    EXPECT_TRUE(same_single(t_C, c.t_C));
  }
  EXPECT_FALSE(std::isnan(props::saturation_temperature(0.1)));
  EXPECT_EQ(vaptab_saturation_temperature_of(1.0, nullptr), VAPTAB_INVALID_ARGUMENT);
}

TEST(SaturationTemperature, ATableByPressureStillTakesTheNearerEndOffTheLine) {
  // vaptab_sequence_of takes any pressure: its table's rows off the line
  // lie at the ends, as the program's routine gives them.
  vaptab_sequence sequence;
  ASSERT_EQ(vaptab_sequence_of(VAPTAB_BY_PRESSURE, 0, 30, 30, &sequence), VAPTAB_OK);
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row rows[2];
  size_t done = 0;
  ASSERT_EQ(vaptab_table(&state, &sequence, rows, nullptr, 2, &done), VAPTAB_OK);
  ASSERT_EQ(done, 2u);
  EXPECT_TRUE(same_single(rows[0].t_C, 0.01f));
  EXPECT_TRUE(same_single(rows[1].t_C, 374.15f));
}

}  // namespace
