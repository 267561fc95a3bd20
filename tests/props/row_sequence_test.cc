#include "props/row_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "props/narrowed.h"
#include "props/saturation_pressure.h"
#include "props/saturation_temperature.h"
#include "tests/props/float_bits.h"

namespace {

using props::RowSequence;
using props::TableBasis;
using props_test::same_single;

TEST(RowCount, TruncatesTowardZero) {
  struct Case {
    std::int64_t first, last, step, rows;
  };
  // clang-format off
  const Case cases[] = {
      {0, 100000, 10000, 11},      // 0 to 100 °C: 11 rows
      {0, 95000, 10000, 10},       // never past LAST
      {100000, 95000, 10000, 1},   // -5/10 is 0: the one row of 100 °C
      {100000, 90000, 10000, 0},   // -10/10 + 1: no row
      {0, 240000, 10000, 25},
      {0, -15000, 10000, 0},       // -15/10 is -1
      {137000, 138000, 500, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_EQ(props::row_count({.first = c.first, .last = c.last, .step = c.step}), c.rows);
  }
}

TEST(RowPoint, ByTemperatureIsTheSingleNearestToItsThousandths) {
  const RowSequence rows{.first = -250, .last = 7653000, .step = 333};
  for (std::int64_t k = 0; k < 23000; k += 7) {
    const props::RowPoint point = props::row_point(rows, k);
    ASSERT_EQ(point.at, -250 + k * 333);
    ASSERT_TRUE(same_single(point.T, props::narrowed(double(point.at) / 1000.0))) << k;
  }
  // Whole degrees from whole degrees: the exact integer.
  EXPECT_TRUE(same_single(props::row_point({.first = 0, .last = 370000}, 37).T, 370.0f));
}

TEST(RowPoint, ByPressureIsTheSaturationTemperatureOfItsMillionths) {
  const RowSequence rows{.basis = TableBasis::pressure, .first = 500000, .last = 5000000, .step = 500000};
  for (std::int64_t k = 0; k < 10; ++k) {
    const props::RowPoint point = props::row_point(rows, k);
    ASSERT_EQ(point.at, 500000 * (k + 1));
    EXPECT_TRUE(same_single(point.T, props::saturation_temperature(double(point.at) / 1e6))) << k;
    // With the pressures that a row would otherwise compute at T.
    const props::PressureRowPoint with_pressures = props::pressure_row_point(rows, k);
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(point.T, P_bar, P_MPa, P_kgf);
    EXPECT_EQ(with_pressures.at, point.at);
    EXPECT_TRUE(
        same_single(with_pressures.saturation.T, point.T) && same_single(with_pressures.saturation.P_bar, P_bar) &&
        same_single(with_pressures.saturation.P_MPa, P_MPa) && same_single(with_pressures.saturation.P_kgf, P_kgf))
        << k;
  }
}

}  // namespace
