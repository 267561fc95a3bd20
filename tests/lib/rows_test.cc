// Rows at the caller's temperatures: vaptab_saturation and
// vaptab_saturation_array, their values, what a state keeps, and each
// failure's status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "lib/vaptab.h"
#include "tests/lib/lib_expect.h"
#include "tests/props/float_bits.h"

namespace {

using lib_test::direct_row;
using lib_test::filled_row;
using lib_test::same_row;
using props_test::same_single;

const float inf = std::numeric_limits<float>::infinity();

// The edge values of the saturation pressure, the liquid volume and the
// steam volume, each row through a fresh state, or one that a row at
// `before` has left, where the radicand of Z is too small.
struct EdgeCase {
  float T;
  std::optional<float> before;
  std::optional<float> p_MPa, p_kgf_m2, v1, retained_z, v2;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.T << " °C"; }

class EdgeValues : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeValues, AreTheRoutinesValues) {
  const EdgeCase& c = GetParam();
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  if (c.before) {
    ASSERT_EQ(vaptab_saturation(&state, *c.before, &row), VAPTAB_OK);
  }
  ASSERT_EQ(vaptab_saturation(&state, c.T, &row), VAPTAB_OK);
  EXPECT_TRUE(same_single(row.t_C, c.T));
  const auto expect = [](float actual, std::optional<float> expected) {
    if (expected) {
      EXPECT_TRUE(same_single(actual, *expected));
    }
  };
  expect(row.p_MPa, c.p_MPa);
  expect(row.p_kgf_m2, c.p_kgf_m2);
  expect(row.v1_m3_kg, c.v1);
  expect(state.retained_z, c.retained_z);
  expect(row.v2_m3_kg, c.v2);
  EXPECT_TRUE(same_single(row.rho2_kg_m3, float(1.0 / double(row.v2_m3_kg))));
}

constexpr std::nullopt_t none = std::nullopt;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Parts, EdgeValues, testing::Values(
    //       T      before  p_MPa           p_kgf_m2      v1               retained_z    v2
    EdgeCase{-50.0f,  none, 6.436605e-06f,  0.65635103f,  0.0010692383f,   1.3072697f,   15999.883f},
    EdgeCase{0.0f,    none, 0.0006108006f,  62.284325f,   0.0010002243f,   1.7128366f,   206.30518f},
    EdgeCase{20.0f,   none, 0.0023365607f,  238.2629f,    0.0010017246f,   1.7340629f,   57.83833f},
    EdgeCase{100.0f,  none, 0.101325266f,   10332.302f,   0.0010437081f,   1.5828058f,   1.6729969f},
    EdgeCase{150.0f,  none, 0.4759969f,     48538.176f,   0.0010907834f,   1.4034208f,   0.39244723f},
    EdgeCase{200.0f,  none, none,           none,         none,            none,         0.12716006f},
    EdgeCase{300.0f,  none, 8.592692f,      876210.75f,   0.0014040623f,   0.6602999f,   0.021648718f},
    EdgeCase{350.0f,  none, 16.535126f,     1686113.5f,   0.0017411193f,   0.33655152f,  0.008799105f},
    EdgeCase{360.0f,  none, none,           none,         0.0019003957f,   0.25380707f,  none},
    EdgeCase{370.0f,  360.0f, none,         none,         0.0019121957f,   0.25380707f,  none},
    EdgeCase{374.0f,  360.0f, 22.080524f,   2251586.8f,   none,            0.25380707f,  0.005015296f},
    EdgeCase{380.0f,  360.0f, none,         none,         0.0019274926f,   0.25380707f,  none},
    EdgeCase{390.0f,  360.0f, none,         none,         0.0019474139f,   0.25380707f,  none},
    EdgeCase{400.0f,  360.0f, none,         none,         0.001973389f,    0.25380707f,  0.0027593586f},
    EdgeCase{410.0f,  none, none,           none,         0.0024730656f,   0.11976616f,  none},
    EdgeCase{-90.0f,  -100.0f, none,        none,         0.0021951904f,   0.13403268f,  none},
    EdgeCase{500.0f,  none, none,           none,         none,            none,         -0.00934073f},
    EdgeCase{1000.0f, none, none,           none,         -10.772068f,     none,         5.471654e+23f},
    EdgeCase{1180.0f, none, none,           none,         none,            none,         3.0091616e+38f},
    EdgeCase{1181.0f, none, none,           none,         none,            none,         inf}));
// clang-format on

// The worked example: the row of 100 °C with the values of the table.
TEST(Saturation, TheRowOf100DegreesIsTheWorkedExample) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  ASSERT_EQ(vaptab_saturation(&state, 100.0f, &row), VAPTAB_OK);
  EXPECT_TRUE(same_row(row, {100.0f, 0.101325266f, 10332.3017578125f, 0.00104370806f, 1.67299687862f, 0.59772974252f}));
}

// Any temperature, far beyond the formulation's range too, gives the row
// of the three routines called in order through one state.
TEST(SaturationArray, RowsAreThoseOfTheRoutinesInOrder) {
  std::vector<float> temperatures;
  for (double T = -80.0; T < 2700.0; T += 3.7) temperatures.push_back(float(T));
  std::vector<vaptab_row> rows(temperatures.size(), filled_row(-1.0f));
  vaptab_state state = VAPTAB_STATE_INIT;
  size_t done = 12345;
  ASSERT_EQ(vaptab_saturation_array(&state, temperatures.data(), temperatures.size(), rows.data(), &done), VAPTAB_OK);
  EXPECT_EQ(done, temperatures.size());
  props::LiquidVolumeState direct;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    ASSERT_TRUE(same_row(rows[k], direct_row(direct, temperatures[k]))) << temperatures[k] << " °C";
  }
  EXPECT_TRUE(same_single(state.retained_z, direct.retained_z));
}

// A failing math function: the status names it, and the row and the state
// are left as they were.
struct FailureCase {
  const char* name;
  std::optional<float> before;
  float T;
  vaptab_status status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SaturationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SaturationFailure, SaysWhichFunctionFailedAndHowAndChangesNothing) {
  const FailureCase& c = GetParam();
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row;
  if (c.before) {
    ASSERT_EQ(vaptab_saturation(&state, *c.before, &row), VAPTAB_OK);
  }
  const vaptab_state state_before = state;
  row = filled_row(-7.0f);
  const vaptab_status status = vaptab_saturation(&state, c.T, &row);
  EXPECT_EQ(status, c.status) << vaptab_status_text(status);
  EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
  EXPECT_TRUE(same_single(state.retained_z, state_before.retained_z));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Parts, SaturationFailure, testing::Values(
    FailureCase{"retained_z_never_computed_at_370", std::nullopt, 370.0f, VAPTAB_LOG_SINGULARITY},
    FailureCase{"retained_z_never_computed_at_minus_85", std::nullopt, -85.0f, VAPTAB_LOG_SINGULARITY},
    FailureCase{"negative_z_at_minus_93", std::nullopt, -93.0f, VAPTAB_LOG_DOMAIN},
    FailureCase{"negative_z_at_minus_92_after_0", 0.0f, -92.0f, VAPTAB_LOG_DOMAIN},
    FailureCase{"steam_ratio_zero_at_minus_250", std::nullopt, -250.0f, VAPTAB_LOG_SINGULARITY},
    FailureCase{"pressure_overflow_at_minus_280", std::nullopt, -280.0f, VAPTAB_EXP_OVERFLOW},
    FailureCase{"steam_power_overflow_at_minus_380", std::nullopt, -380.0f, VAPTAB_EXP_OVERFLOW},
    // The liquid volume keeps a Z at 2720 °C before the steam volume fails:
    // the state must still be the one of 2710 °C.
    FailureCase{"steam_power_overflow_at_2720_after_2710", 2710.0f, 2720.0f, VAPTAB_EXP_OVERFLOW},
    FailureCase{"steam_power_overflow_at_2800", std::nullopt, 2800.0f, VAPTAB_EXP_OVERFLOW},
    FailureCase{"pressure_overflow_at_7654", std::nullopt, 7654.0f, VAPTAB_EXP_OVERFLOW}));
// clang-format on

// An array stops at its first failure: the rows before it are written, the
// failing one and those after it are not, done is the failing row's index
// and the state is that of the row before it.
struct ArrayCase {
  const char* name;
  std::vector<float> temperatures;
  vaptab_status status;
  size_t done;
};

void PrintTo(const ArrayCase& c, std::ostream* os) { *os << c.name; }

class SaturationArrayFailure : public testing::TestWithParam<ArrayCase> {};

TEST_P(SaturationArrayFailure, StopsAtTheFirstFailure) {
  const ArrayCase& c = GetParam();
  std::vector<vaptab_row> rows(c.temperatures.size(), filled_row(-7.0f));
  vaptab_state state = VAPTAB_STATE_INIT;
  size_t done = 12345;
  EXPECT_EQ(vaptab_saturation_array(&state, c.temperatures.data(), c.temperatures.size(), rows.data(), &done),
            c.status);
  ASSERT_EQ(done, c.done);
  props::LiquidVolumeState direct;
  float kept_z = 0.0f;  // the state keeps the last finite Z (7653 °C's is infinite)
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(same_row(rows[k], k < c.done ? direct_row(direct, c.temperatures[k]) : filled_row(-7.0f)));
    if (k < c.done && std::isfinite(direct.retained_z)) kept_z = direct.retained_z;
  }
  EXPECT_TRUE(same_single(state.retained_z, kept_z));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arrays, SaturationArrayFailure, testing::Values(
    ArrayCase{"complete", {360.0f, 370.0f, 380.0f, 390.0f, 400.0f}, VAPTAB_OK, 5},
    ArrayCase{"first_row_in_the_retained_range", {370.0f, 380.0f}, VAPTAB_LOG_SINGULARITY, 0},
    ArrayCase{"negative_z_in_the_middle", {0.0f, 100.0f, -93.0f, 50.0f}, VAPTAB_LOG_DOMAIN, 2},
    ArrayCase{"overflow_after_2700_and_2710", {2700.0f, 2710.0f, 2720.0f, 2730.0f}, VAPTAB_EXP_OVERFLOW, 2},
    ArrayCase{"pressure_overflow_last", {7000.0f, 7653.0f, 7654.0f}, VAPTAB_EXP_OVERFLOW, 2},
    ArrayCase{"empty", {}, VAPTAB_OK, 0}));
// clang-format on

// Two states computed in turns each see only their own rows: A keeps the Z
// of 360 °C, B that of 0 °C, and each state's rows are those of its own
// sequence through the routines.
TEST(States, TwoStatesInTurnsNeverTouch) {
  const float a_temperatures[] = {360.0f, 370.0f, 380.0f, 400.0f};
  const float b_temperatures[] = {0.0f, 370.0f, 375.0f, 50.0f};
  vaptab_state a = VAPTAB_STATE_INIT;
  vaptab_state b;
  vaptab_state_init(&b);
  props::LiquidVolumeState direct_a, direct_b;
  for (std::size_t k = 0; k < std::size(a_temperatures); ++k) {
    SCOPED_TRACE(k);
    vaptab_row row;
    ASSERT_EQ(vaptab_saturation(&a, a_temperatures[k], &row), VAPTAB_OK);
    EXPECT_TRUE(same_row(row, direct_row(direct_a, a_temperatures[k])));
    ASSERT_EQ(vaptab_saturation(&b, b_temperatures[k], &row), VAPTAB_OK);
    EXPECT_TRUE(same_row(row, direct_row(direct_b, b_temperatures[k])));
  }
  EXPECT_TRUE(same_single(a.retained_z, 0.25380707f));
  EXPECT_TRUE(same_single(b.retained_z, direct_b.retained_z));
  // The 370 °C rows differ: each took its own state's Z.
  vaptab_row from_a, from_b;
  vaptab_state a_at_360 = VAPTAB_STATE_INIT, b_at_0 = VAPTAB_STATE_INIT;
  ASSERT_EQ(vaptab_saturation(&a_at_360, 360.0f, &from_a), VAPTAB_OK);
  ASSERT_EQ(vaptab_saturation(&b_at_0, 0.0f, &from_b), VAPTAB_OK);
  ASSERT_EQ(vaptab_saturation(&a_at_360, 370.0f, &from_a), VAPTAB_OK);
  ASSERT_EQ(vaptab_saturation(&b_at_0, 370.0f, &from_b), VAPTAB_OK);
  EXPECT_TRUE(same_single(from_a.v1_m3_kg, 0.0019121957f));
  EXPECT_FALSE(same_single(from_b.v1_m3_kg, 0.0019121957f));
}

// A row whose Z is not a finite number leaves the state as it was: the rows
// after a NaN temperature are those the state would have given without it,
// the row of 370 °C a log singularity through a fresh state and 360 °C's Z
// after it. The NaN row itself is a row of NaN, and no failure.
TEST(States, ARowWithoutAFiniteZLeavesTheStateAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> before;
    vaptab_status at_370;
  };
  const Case cases[] = {{{}, VAPTAB_LOG_SINGULARITY}, {{360.0f}, VAPTAB_OK}, {{0.0f, 360.0f}, VAPTAB_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.size());
    vaptab_state with_nan = VAPTAB_STATE_INIT, without = VAPTAB_STATE_INIT;
    vaptab_row row, expected;
    for (const float T : c.before) {
      ASSERT_EQ(vaptab_saturation(&with_nan, T, &row), VAPTAB_OK);
      ASSERT_EQ(vaptab_saturation(&without, T, &row), VAPTAB_OK);
    }
    ASSERT_EQ(vaptab_saturation(&with_nan, nan, &row), VAPTAB_OK);
    EXPECT_TRUE(std::isnan(row.v1_m3_kg) && std::isnan(row.p_MPa));
    EXPECT_TRUE(same_single(with_nan.retained_z, without.retained_z));
    row = filled_row(-7.0f);
    expected = filled_row(-7.0f);
    EXPECT_EQ(vaptab_saturation(&with_nan, 370.0f, &row), c.at_370);
    EXPECT_EQ(vaptab_saturation(&without, 370.0f, &expected), c.at_370);
    EXPECT_TRUE(same_row(row, expected));
  }
  // An array through a NaN: [360, NaN, 370] gives 370 °C the Z of 360 °C.
  const float temperatures[] = {360.0f, nan, 370.0f};
  vaptab_row rows[3];
  vaptab_state state = VAPTAB_STATE_INIT;
  size_t done = 0;
  ASSERT_EQ(vaptab_saturation_array(&state, temperatures, 3, rows, &done), VAPTAB_OK);
  EXPECT_TRUE(same_single(rows[2].v1_m3_kg, 0.0019121957f));
  EXPECT_TRUE(same_single(state.retained_z, 0.25380707f));
}

TEST(Arguments, NullPointersAreInvalidArgumentsAndNothingIsDone) {
  vaptab_state state = VAPTAB_STATE_INIT;
  vaptab_row row = filled_row(-7.0f);
  const float T = 100.0f;
  size_t done = 12345;
  EXPECT_EQ(vaptab_saturation(nullptr, 100.0f, &row), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_saturation(&state, 100.0f, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_saturation_array(nullptr, &T, 1, &row, &done), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(vaptab_saturation_array(&state, nullptr, 1, &row, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_saturation_array(&state, &T, 1, nullptr, nullptr), VAPTAB_INVALID_ARGUMENT);
  EXPECT_EQ(vaptab_saturation_array(&state, nullptr, 0, nullptr, &done), VAPTAB_OK);
  EXPECT_TRUE(same_row(row, filled_row(-7.0f)));
  EXPECT_TRUE(same_single(state.retained_z, 0.0f));
}

}  // namespace
