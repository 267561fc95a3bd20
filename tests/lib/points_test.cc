// Points by the point rule: each on its own whatever came before, the
// table's row where the liquid volume computes its own Z and v1 NaN where
// it would take a retained one, the bits of the values that have none, and
// each failure's status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lib/vaptab.h"
#include "props/liquid_volume_radicand.h"
#include "tests/lib/lib_expect.h"
#include "tests/props/float_bits.h"

namespace {

using lib_test::direct_energies;
using lib_test::direct_row;
using lib_test::filled_energies;
using lib_test::filled_row;
using lib_test::same_energies;
using lib_test::same_row;

const float nan = std::numeric_limits<float>::quiet_NaN();
constexpr unsigned liquid_energies = VAPTAB_MISSING_H1 | VAPTAB_MISSING_HFG | VAPTAB_MISSING_S1 | VAPTAB_MISSING_U1;

// The expected point: the table's row at T through a state that gives it a
// Z (a row at `before` first, where the radicand at T is too small), with
// v1 NaN where the radicand at T is too small.
vaptab_row expected_point(float T, float before) {
  props::LiquidVolumeState state;
  direct_row(state, before);
  vaptab_row row = direct_row(state, T);
  if (!props::liquid_volume_radicand_reached(row.t_C, row.p_MPa)) row.v1_m3_kg = nan;
  return row;
}

TEST(Point, IsTheTablesRowWhereZIsItsOwnAndHasNoV1WhereItWouldBeKept) {
  struct Case {
    float T;
    float before;      // a row before it, for the table's row to compare with
    unsigned missing;  // of the point with its energy values
  };
  // clang-format off
  const Case cases[] = {
      {0.0f,   0.0f,   0},
      {100.0f, 0.0f,   0},
      {360.0f, 0.0f,   0},
      {364.0f, 0.0f,   0},
      {366.0f, 360.0f, VAPTAB_MISSING_V1 | liquid_energies},  // the liquid's Z and energy values end
      {370.0f, 360.0f, VAPTAB_MISSING_V1 | liquid_energies},
      {400.0f, 360.0f, VAPTAB_MISSING_V1 | liquid_energies},
      {410.0f, 0.0f,   0},
      {-90.0f, -100.0f, VAPTAB_MISSING_V1 | liquid_energies},
      {-50.0f, 0.0f,   0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    const vaptab_row expected = expected_point(c.T, c.before);
    vaptab_row row = filled_row(-7.0f);
    unsigned missing = 12345;
    ASSERT_EQ(vaptab_point(c.T, &row, &missing), VAPTAB_OK);
    EXPECT_TRUE(same_row(row, expected));
    EXPECT_EQ(missing, c.missing & VAPTAB_MISSING_V1);
    vaptab_energies energies = filled_energies(-7.0f);
    row = filled_row(-7.0f);
    ASSERT_EQ(vaptab_point_energies(c.T, &row, &energies, &missing), VAPTAB_OK);
    EXPECT_TRUE(same_row(row, expected));
    EXPECT_TRUE(same_energies(energies, direct_energies(expected)));
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(vaptab_point(c.T, &row, nullptr), VAPTAB_OK);  // the bits are not asked for
  }
}

TEST(PointArray, EachPointIsTheSameInAnyOrderAndBesideAnyOther) {
  // 370 °C after 100 °C has no v1, as alone, where a table would take the
  // Z of 100 °C; every order of the same points gives each the same bits.
  const std::vector<float> orders[] = {{100.0f, 370.0f, 360.0f, 380.0f, -90.0f, 410.0f},
                                       {370.0f, 410.0f, -90.0f, 100.0f, 380.0f, 360.0f},
                                       {380.0f, 360.0f, 100.0f, 410.0f, 370.0f, -90.0f}};
  for (const std::vector<float>& t : orders) {
    std::vector<vaptab_row> rows(t.size(), filled_row(-7.0f));
    std::vector<vaptab_energies> energies(t.size(), filled_energies(-7.0f));
    std::vector<unsigned> missing(t.size(), 12345);
    size_t done = 12345;
    ASSERT_EQ(vaptab_point_energies_array(t.data(), t.size(), rows.data(), energies.data(), missing.data(), &done),
              VAPTAB_OK);
    EXPECT_EQ(done, t.size());
    std::vector<vaptab_row> plain(t.size(), filled_row(-7.0f));
    std::vector<unsigned> plain_missing(t.size(), 12345);
    ASSERT_EQ(vaptab_point_array(t.data(), t.size(), plain.data(), plain_missing.data(), &done), VAPTAB_OK);
    for (std::size_t k = 0; k < t.size(); ++k) {
      SCOPED_TRACE(t[k]);
      vaptab_row alone;
      vaptab_energies alone_energies;
      unsigned alone_missing = 0;
      ASSERT_EQ(vaptab_point_energies(t[k], &alone, &alone_energies, &alone_missing), VAPTAB_OK);
      EXPECT_TRUE(same_row(rows[k], alone));
      EXPECT_TRUE(same_row(plain[k], alone));
      EXPECT_TRUE(same_energies(energies[k], alone_energies));
      EXPECT_EQ(missing[k], alone_missing);
      EXPECT_EQ(plain_missing[k], alone_missing & VAPTAB_MISSING_V1);
      EXPECT_EQ(std::isnan(rows[k].v1_m3_kg), t[k] == 370.0f || t[k] == 380.0f || t[k] == -90.0f);
    }
  }
}

TEST(Point, ANanTemperatureHasNoValueAtAll) {
  // NaN goes through every operation and passes every check of exp, log
  // and sqrt: every value is NaN, and no failure.
  vaptab_row row;
  vaptab_energies energies;
  unsigned missing = 0;
  ASSERT_EQ(vaptab_point_energies(nan, &row, &energies, &missing), VAPTAB_OK);
  EXPECT_EQ(missing, 0x1fffu);
  ASSERT_EQ(vaptab_point(nan, &row, &missing), VAPTAB_OK);
  EXPECT_EQ(missing, 0x3fu);
}

TEST(PointArray, StopsAtTheFirstFailure) {
  struct Case {
    std::vector<float> t;
    vaptab_status status;
    size_t done;
  };
  // A negative Z of its own at -93 °C; the steam volume's exp beyond the
  // double range at 2720 °C; a steam ratio of 0 at -250 °C; and 370 °C,
  // a log singularity as a table's first row, is no failure here.
  const Case cases[] = {{{0.0f, 100.0f, -93.0f, 50.0f}, VAPTAB_LOG_DOMAIN, 2},
                        {{370.0f, 2720.0f}, VAPTAB_EXP_OVERFLOW, 1},
                        {{-250.0f}, VAPTAB_LOG_SINGULARITY, 0},
                        {{370.0f, 380.0f}, VAPTAB_OK, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t[0]);
    std::vector<vaptab_row> rows(c.t.size(), filled_row(-7.0f));
    std::vector<vaptab_energies> energies(c.t.size(), filled_energies(-7.0f));
    std::vector<unsigned> missing(c.t.size(), 12345);
    size_t done = 12345;
    EXPECT_EQ(vaptab_point_energies_array(c.t.data(), c.t.size(), rows.data(), energies.data(), missing.data(), &done),
              c.status);
    ASSERT_EQ(done, c.done);
    for (std::size_t k = 0; k < c.t.size(); ++k) {
      SCOPED_TRACE(k);
      vaptab_row alone = filled_row(-7.0f);
      if (k < c.done) {
        ASSERT_EQ(vaptab_point(c.t[k], &alone, nullptr), VAPTAB_OK);
      }
      EXPECT_TRUE(same_row(rows[k], alone));
      EXPECT_EQ(missing[k] == 12345, k >= c.done);
      EXPECT_EQ(same_energies(energies[k], filled_energies(-7.0f)), k >= c.done);
    }
    vaptab_row row = filled_row(-7.0f);
    unsigned missing_alone = 12345;
    EXPECT_EQ(vaptab_point(c.t[c.done < c.t.size() ? c.done : 0], &row, &missing_alone),
              c.done < c.t.size() ? c.status : VAPTAB_OK);
    if (c.done < c.t.size()) {
      EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
      EXPECT_EQ(missing_alone, 12345u);
    }
  }
}

TEST(Point, NullPointersAreInvalidArgumentsAndNothingIsDone) {
  const float T = 100.0f;
  vaptab_row row = filled_row(-7.0f);
  vaptab_energies energies = filled_energies(-7.0f);
  size_t done = 12345;
  EXPECT_EQ(vaptab_point(T, nullptr, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_point_energies(T, &row, nullptr, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_point_energies(T, nullptr, &energies, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_point_array(nullptr, 1, &row, nullptr, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(vaptab_point_array(&T, 1, nullptr, nullptr, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_point_energies_array(&T, 1, &row, nullptr, nullptr, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_point_array(nullptr, 0, nullptr, nullptr, &done), VAPTAB_OK);
  EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
  EXPECT_TRUE(same_energies(energies, filled_energies(-7.0f)));
}

}  // namespace
