// The energy values of rows and tables: vaptab_saturation_energies,
// vaptab_saturation_energies_array and vaptab_table_energies give the rows
// of vaptab_saturation, vaptab_saturation_array and vaptab_table unchanged,
// each with the values of props::saturation_energies at its own
// temperature and pressure, and stop at a failing row as they do.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "lib/vaptab.h"
#include "tests/lib/lib_expect.h"
#include "tests/props/float_bits.h"

namespace {

using lib_test::direct_energies;
using lib_test::direct_row;
using lib_test::filled_energies;
using lib_test::filled_row;
using lib_test::same_energies;
using lib_test::same_row;
using props_test::same_single;

// IFC-67's h and s of the saturated liquid and steam, evaluated apart from
// the program, each within one unit of its last digit.
struct PublishedCase {
  float T;
  double h1, h2, s1, s2;  // h1 to 4 decimals, h2 to 3, s1 and s2 to 5
};

void PrintTo(const PublishedCase& c, std::ostream* os) { *os << c.T << " °C"; }

// Within `unit` of the published value, and half the spacing of the singles
// there for the rounding of the value to a single.
testing::AssertionResult near(float actual, double published, double unit) {
  const double half_spacing = (std::nextafter(actual, INFINITY) - actual) / 2.0;
  if (std::fabs(actual - published) <= unit + half_spacing) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is not within " << unit << " of " << published;
}

class PublishedValues : public testing::TestWithParam<PublishedCase> {};

TEST_P(PublishedValues, AreThoseOfTheFormulation) {
  const PublishedCase& c = GetParam();
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  vaptab_energies e;
  ASSERT_EQ(vaptab_saturation_energies(&state, c.T, &row, &e), VAPTAB_OK);
  EXPECT_TRUE(near(e.h1_kJ_kg, c.h1, 1e-4));
  EXPECT_TRUE(near(e.h2_kJ_kg, c.h2, 1e-3));
  EXPECT_TRUE(near(e.hfg_kJ_kg, c.h2 - c.h1, 1.1e-3));
  EXPECT_TRUE(near(e.s1_kJ_kgK, c.s1, 1e-5));
  EXPECT_TRUE(near(e.s2_kJ_kgK, c.s2, 1e-5));
  // u = h − p·v (MPa · m³/kg · 1000 = kJ/kg). The row's volumes come from
  // their own equations, which stay within 0.2 % of the Gibbs functions'
  // below 300 °C: p·v2 is at most 190 kJ/kg there, p·v1 12 kJ/kg.
  EXPECT_TRUE(near(e.u1_kJ_kg, c.h1 - 1000.0 * row.p_MPa * row.v1_m3_kg, 0.03));
  EXPECT_TRUE(near(e.u2_kJ_kg, c.h2 - 1000.0 * row.p_MPa * row.v2_m3_kg, 0.4));
}

INSTANTIATE_TEST_SUITE_P(Ifc67, PublishedValues,
                         testing::Values(PublishedCase{100.0f, 419.0647, 2676.009, 1.30687, 7.35538},
                                         PublishedCase{200.0f, 852.3710, 2790.940, 2.33066, 6.42776},
                                         PublishedCase{300.0f, 1345.0539, 2751.029, 3.25517, 5.70812}));

// Any temperature, through the range where the liquid keeps its Z and far
// beyond the formulation's range: the rows are vaptab_saturation_array's,
// and each row's energy values those of the routine at that row.
TEST(SaturationEnergiesArray, RowsAreTheOldArraysAndEnergiesTheRoutinesOfEachRow) {
  std::vector<float> temperatures;
  for (double T = -80.0; T < 2700.0; T += 0.37) temperatures.push_back(float(T));
  const std::size_t n = temperatures.size();
  std::vector<vaptab_row> rows(n, filled_row(-1.0f)), old_rows(n, filled_row(-2.0f));
  std::vector<vaptab_energies> energies(n, filled_energies(-1.0f));
  vaptab_state state = VAPTAB_STATE_INIT, old_state = VAPTAB_STATE_INIT;
  size_t done = 12345, old_done = 12345;
  ASSERT_EQ(vaptab_saturation_energies_array(&state, temperatures.data(), n, rows.data(), energies.data(), &done),
            VAPTAB_OK);
  ASSERT_EQ(vaptab_saturation_array(&old_state, temperatures.data(), n, old_rows.data(), &old_done), VAPTAB_OK);
  EXPECT_EQ(done, n);
  EXPECT_EQ(old_done, n);
  std::size_t liquid_without_value = 0;
  for (std::size_t k = 0; k < n; ++k) {
    SCOPED_TRACE(testing::Message() << temperatures[k] << " °C");
    ASSERT_TRUE(same_row(rows[k], old_rows[k]));
    ASSERT_TRUE(same_energies(energies[k], direct_energies(rows[k])));
    if (std::isnan(energies[k].h1_kJ_kg)) ++liquid_without_value;
  }
  EXPECT_TRUE(same_single(state.retained_z, old_state.retained_z));
  // From 364.64 to 406.2 °C, about 113 rows of 0.37 °C.
  EXPECT_GT(liquid_without_value, 100u);
}

// One row at a time through one state is the array, row for row; rows of
// one state are those of the routines in order.
TEST(SaturationEnergies, OneRowAtATimeIsTheArray) {
  const float temperatures[] = {0.01f, 20.0f, 100.0f, 360.0f, 366.0f, 374.15f, 400.0f, 410.0f, 1000.0f};
  vaptab_state state = VAPTAB_STATE_INIT, array_state = VAPTAB_STATE_INIT;
  vaptab_row array_rows[std::size(temperatures)];
  vaptab_energies array_energies[std::size(temperatures)];
  ASSERT_EQ(vaptab_saturation_energies_array(&array_state, temperatures, std::size(temperatures), array_rows,
                                             array_energies, nullptr),
            VAPTAB_OK);
  props::LiquidVolumeState direct;
  for (std::size_t k = 0; k < std::size(temperatures); ++k) {
    SCOPED_TRACE(temperatures[k]);
    vaptab_row row;
    vaptab_energies e;
    ASSERT_EQ(vaptab_saturation_energies(&state, temperatures[k], &row, &e), VAPTAB_OK);
    const vaptab_row expected = direct_row(direct, temperatures[k]);
    EXPECT_TRUE(same_row(row, expected));
    EXPECT_TRUE(same_energies(e, direct_energies(expected)));
    EXPECT_TRUE(same_row(array_rows[k], row));
    EXPECT_TRUE(same_energies(array_energies[k], e));
  }
  EXPECT_TRUE(same_single(state.retained_z, direct.retained_z));
}

// At 366 °C the liquid has no value: h1, s1, u1 and hfg are the quiet NaN,
// while the row (from the Z kept at 360 °C) and the steam's values are
// numbers.
TEST(SaturationEnergies, WhereTheLiquidHasNoValueItsEnergiesAreNaNAndTheSteamsAreNot) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  vaptab_energies e;
  ASSERT_EQ(vaptab_saturation_energies(&state, 360.0f, &row, &e), VAPTAB_OK);
  EXPECT_TRUE(std::isfinite(e.h1_kJ_kg));
  ASSERT_EQ(vaptab_saturation_energies(&state, 366.0f, &row, &e), VAPTAB_OK);
  EXPECT_TRUE(std::isfinite(row.v1_m3_kg));
  for (float liquid : {e.h1_kJ_kg, e.s1_kJ_kgK, e.u1_kJ_kg, e.hfg_kJ_kg}) {
    EXPECT_TRUE(std::isnan(liquid)) << liquid;
  }
  for (float steam : {e.h2_kJ_kg, e.s2_kJ_kgK, e.u2_kJ_kg}) {
    EXPECT_TRUE(std::isfinite(steam)) << steam;
  }
  EXPECT_GT(e.h2_kJ_kg, 2000.0f);
}

// A failing row: the status of the row's own failure, and the row, its
// energy values and the state left as they were.
TEST(SaturationEnergies, AFailingRowChangesNothing) {
  struct Case {
    float before, T;
    vaptab_status status;
  };
  const Case cases[] = {{0.0f, -92.0f, VAPTAB_LOG_DOMAIN}, {2710.0f, 2720.0f, VAPTAB_EXP_OVERFLOW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    vaptab_state state = VAPTAB_STATE_INIT;
    vaptab_row row;
    vaptab_energies e;
    ASSERT_EQ(vaptab_saturation_energies(&state, c.before, &row, &e), VAPTAB_OK);
    const vaptab_state state_before = state;
    row = filled_row(-7.0f);
    e = filled_energies(-7.0f);
    EXPECT_EQ(vaptab_saturation_energies(&state, c.T, &row, &e), c.status);
    EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
    EXPECT_TRUE(same_energies(e, filled_energies(-7.0f)));
    EXPECT_TRUE(same_single(state.retained_z, state_before.retained_z));
  }
  vaptab_state fresh = VAPTAB_STATE_INIT;
  vaptab_row row = filled_row(-7.0f);
  vaptab_energies e = filled_energies(-7.0f);
  EXPECT_EQ(vaptab_saturation_energies(&fresh, 370.0f, &row, &e), VAPTAB_LOG_SINGULARITY);
  EXPECT_TRUE(same_energies(e, filled_energies(-7.0f)));
}

// An array stops at its first failure as vaptab_saturation_array does:
// the same status, index and state, its rows and energy values written
// before the failing row and not from it on.
struct ArrayCase {
  const char* name;
  std::vector<float> temperatures;
  vaptab_status status;
  size_t done;
};

void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

class SaturationEnergiesArrayFailure : public testing::TestWithParam<ArrayCase> {};

TEST_P(SaturationEnergiesArrayFailure, StopsWhereTheOldArrayStops) {
  const ArrayCase& c = GetParam();
  const std::size_t n = c.temperatures.size();
  std::vector<vaptab_row> rows(n, filled_row(-7.0f)), old_rows(n, filled_row(-7.0f));
  std::vector<vaptab_energies> energies(n, filled_energies(-7.0f));
  vaptab_state state = VAPTAB_STATE_INIT, old_state = VAPTAB_STATE_INIT;
  size_t done = 12345, old_done = 12345;
  EXPECT_EQ(vaptab_saturation_energies_array(&state, c.temperatures.data(), n, rows.data(), energies.data(), &done),
            c.status);
  EXPECT_EQ(vaptab_saturation_array(&old_state, c.temperatures.data(), n, old_rows.data(), &old_done), c.status);
  ASSERT_EQ(done, c.done);
  ASSERT_EQ(old_done, c.done);
  for (std::size_t k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(same_row(rows[k], old_rows[k]));
    EXPECT_TRUE(same_energies(energies[k], k < c.done ? direct_energies(old_rows[k]) : filled_energies(-7.0f)));
  }
  EXPECT_TRUE(same_single(state.retained_z, old_state.retained_z));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arrays, SaturationEnergiesArrayFailure, testing::Values(
    ArrayCase{"complete_through_the_retained_range", {360.0f, 366.0f, 380.0f, 400.0f}, VAPTAB_OK, 4},
    ArrayCase{"first_row_in_the_retained_range", {370.0f, 380.0f}, VAPTAB_LOG_SINGULARITY, 0},
    ArrayCase{"negative_z_in_the_middle", {0.0f, 100.0f, -93.0f, 50.0f}, VAPTAB_LOG_DOMAIN, 2},
    ArrayCase{"overflow_after_2700_and_2710", {2700.0f, 2710.0f, 2720.0f, 2730.0f}, VAPTAB_EXP_OVERFLOW, 2}));
// clang-format on

// Tables by temperature and by pressure: the rows and the pressures asked
// for are vaptab_table's, the energy values the routine's of each row.
TEST(TableEnergies, RowsAreTheOldTablesAndEnergiesTheRoutinesOfEachRow) {
  const vaptab_sequence sequences[] = {
      {VAPTAB_BY_TEMPERATURE, 0, 400000, 1000},        // 0 to 400 °C by 1 °C, through 364.64 °C
      {VAPTAB_BY_TEMPERATURE, -80000, 2700000, 3700},  // far beyond the formulation
      {VAPTAB_BY_PRESSURE, 612, 22120000, 10000},      // 0.000612 to 22.12 MPa by 0.01 MPa
  };
  for (const vaptab_sequence& s : sequences) {
    SCOPED_TRACE(s.first);
    const size_t n = vaptab_table_size(&s);
    std::vector<vaptab_row> rows(n, filled_row(-1.0f)), old_rows(n, filled_row(-2.0f));
    std::vector<vaptab_energies> energies(n, filled_energies(-1.0f));
    std::vector<double> p_set(n, -1.0), old_p_set(n, -1.0);  // by temperature left alone by both
    vaptab_state state = VAPTAB_STATE_INIT, old_state = VAPTAB_STATE_INIT;
    size_t done = 12345, old_done = 12345;
    ASSERT_EQ(vaptab_table_energies(&state, &s, rows.data(), energies.data(), p_set.data(), n, &done), VAPTAB_OK);
    ASSERT_EQ(vaptab_table(&old_state, &s, old_rows.data(), old_p_set.data(), n, &old_done), VAPTAB_OK);
    ASSERT_EQ(done, n);
    ASSERT_EQ(old_done, n);
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_TRUE(same_row(rows[k], old_rows[k])) << "row " << k;
      ASSERT_TRUE(same_energies(energies[k], direct_energies(rows[k]))) << "row " << k;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(p_set[k]), std::bit_cast<std::uint64_t>(old_p_set[k])) << "row " << k;
    }
    EXPECT_TRUE(same_single(state.retained_z, old_state.retained_z));
  }
}

TEST(TableEnergies, AFailureStopsItWhereTheOldTableStops) {
  struct Case {
    const char* name;
    vaptab_sequence sequence;
    vaptab_status status;
    size_t done;
  };
  const Case cases[] = {
      {"exp_overflow_after_2700_and_2710", {VAPTAB_BY_TEMPERATURE, 2700000, 2800000, 10000}, VAPTAB_EXP_OVERFLOW, 2},
      {"first_row_at_370", {VAPTAB_BY_TEMPERATURE, 370000, 400000, 10000}, VAPTAB_LOG_SINGULARITY, 0},
      {"negative_z_at_minus_93", {VAPTAB_BY_TEMPERATURE, -95000, -90000, 1000}, VAPTAB_LOG_DOMAIN, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t n = vaptab_table_size(&c.sequence) + 2;
    std::vector<vaptab_row> rows(n, filled_row(-7.0f)), old_rows(n, filled_row(-7.0f));
    std::vector<vaptab_energies> energies(n, filled_energies(-7.0f));
    vaptab_state state = VAPTAB_STATE_INIT, old_state = VAPTAB_STATE_INIT;
    size_t done = 12345, old_done = 12345;
    EXPECT_EQ(vaptab_table_energies(&state, &c.sequence, rows.data(), energies.data(), nullptr, n, &done), c.status);
    EXPECT_EQ(vaptab_table(&old_state, &c.sequence, old_rows.data(), nullptr, n, &old_done), c.status);
    ASSERT_EQ(done, c.done);
    ASSERT_EQ(old_done, c.done);
    for (std::size_t k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      EXPECT_TRUE(same_row(rows[k], old_rows[k]));
      EXPECT_TRUE(same_energies(energies[k], k < c.done ? direct_energies(rows[k]) : filled_energies(-7.0f)));
    }
  }
}

// Null pointers, a table too large for its arrays, a sequence that is not
// one: the status, and nothing written.
TEST(Arguments, EveryMissingArgumentIsRefusedAndNothingIsWritten) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row = filled_row(-7.0f);
  vaptab_energies e = filled_energies(-7.0f);
  const float T = 100.0f;
  const vaptab_sequence one_row{VAPTAB_BY_TEMPERATURE, 100000, 100000, 10000};
  const vaptab_sequence two_rows{VAPTAB_BY_TEMPERATURE, 100000, 110000, 10000};
  const vaptab_sequence no_row{VAPTAB_BY_TEMPERATURE, 100000, 90000, 10000};
  const vaptab_sequence step_0{VAPTAB_BY_TEMPERATURE, 0, 100000, 0};
  constexpr vaptab_status invalid = VAPTAB_INVALID_ARGUMENT;

  EXPECT_EQ(vaptab_saturation_energies(nullptr, T, &row, &e), invalid);
  EXPECT_EQ(vaptab_saturation_energies(&state, T, nullptr, &e), invalid);
  EXPECT_EQ(vaptab_saturation_energies(&state, T, &row, nullptr), invalid);

  struct Done {
    const char* name;
    vaptab_status status;
    size_t done;
  };
  std::vector<Done> calls;
  size_t done = 12345;
  const auto call = [&](const char* name, vaptab_status status) {
    calls.push_back({name, status, done});
    done = 12345;
  };
  call("array_no_state", vaptab_saturation_energies_array(nullptr, &T, 1, &row, &e, &done));
  call("array_no_temperatures", vaptab_saturation_energies_array(&state, nullptr, 1, &row, &e, &done));
  call("array_no_rows", vaptab_saturation_energies_array(&state, &T, 1, nullptr, &e, &done));
  call("array_no_energies", vaptab_saturation_energies_array(&state, &T, 1, &row, nullptr, &done));
  call("table_no_state", vaptab_table_energies(nullptr, &one_row, &row, &e, nullptr, 1, &done));
  call("table_no_sequence", vaptab_table_energies(&state, nullptr, &row, &e, nullptr, 1, &done));
  call("table_no_rows", vaptab_table_energies(&state, &one_row, nullptr, &e, nullptr, 1, &done));
  call("table_no_energies", vaptab_table_energies(&state, &one_row, &row, nullptr, nullptr, 1, &done));
  call("table_step_0", vaptab_table_energies(&state, &step_0, &row, &e, nullptr, 1, &done));
  for (const Done& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, invalid);
    EXPECT_EQ(c.done, 0u);
  }
  EXPECT_EQ(vaptab_table_energies(&state, &two_rows, &row, &e, nullptr, 1, &done), VAPTAB_OUTPUT_TOO_SMALL);
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
  EXPECT_TRUE(same_energies(e, filled_energies(-7.0f)));
  EXPECT_TRUE(same_single(state.retained_z, 0.0f));

  // No row asks for no array, and the done pointer may be left out.
  EXPECT_EQ(vaptab_saturation_energies_array(&state, nullptr, 0, nullptr, nullptr, nullptr), VAPTAB_OK);
  EXPECT_EQ(vaptab_table_energies(&state, &no_row, nullptr, nullptr, nullptr, 0, nullptr), VAPTAB_OK);
}

}  // namespace
