#include "props/saturation_energies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <random>

#include "props/correctly_rounded_math.h"
#include "props/narrowed.h"
#include "props/saturation_energies_detail.h"
#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"
#include "tests/props/math_failure_trap.h"
#include "tests/props/quad_math.h"

namespace {

using props::saturation_energies;
using props::SaturationEnergies;
using props_test::Quad;
using props_test::QuadMath;

float saturation_pressure_of(float T) {
  float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
  props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
  return P_MPa;
}

// One table row's energy values at the row's own saturation pressure.
SaturationEnergies energies_at(float T) { return saturation_energies(T, saturation_pressure_of(T)); }

// The seven values in one order, to go through them by index.
constexpr int value_count = 7;
constexpr const char* value_names[value_count] = {"h1", "h2", "hfg", "s1", "s2", "u1", "u2"};

std::array<float, value_count> values_of(const SaturationEnergies& e) {
  return {e.h1, e.h2, e.hfg, e.s1, e.s2, e.u1, e.u2};
}

template <typename Real>
std::array<Real, value_count> values_of(const props::detail::SaturationEnergiesOf<Real>& e) {
  return {e.h1, e.h2, e.hfg, e.s1, e.s2, e.u1, e.u2};
}

enum Value { h1, h2, hfg, s1, s2, u1, u2 };

// Values of the formulation at the saturation line as an independent
// evaluation prints them, each to be held within one unit of its last digit.
TEST(SaturationEnergies, KnownValuesOfTheFormulation) {
  struct Case {
    float T;
    Value value;
    double expected;
    double last_digit;
  };
  // clang-format off
  const Case cases[] = {
      {0.01f, h1, 0.0006, 1e-4},
      {0.01f, h2, 2501.570, 1e-3},
      {0.01f, s1, 0.0, 5e-6},  // printed −0.00000
      {0.01f, s2, 9.15746, 1e-5},
      {100.0f, h1, 419.0647, 1e-4},
      {100.0f, h2, 2676.009, 1e-3},
      {100.0f, s1, 1.30687, 1e-5},
      {100.0f, s2, 7.35538, 1e-5},
      {200.0f, h1, 852.3710, 1e-4},
      {200.0f, h2, 2790.940, 1e-3},
      {200.0f, s1, 2.33066, 1e-5},
      {200.0f, s2, 6.42776, 1e-5},
      {300.0f, h1, 1345.0539, 1e-4},
      {300.0f, h2, 2751.029, 1e-3},
      {300.0f, s1, 3.25517, 1e-5},
      {300.0f, s2, 5.70812, 1e-5},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.T << ", " << value_names[c.value]);
    const float value = values_of(energies_at(c.T))[c.value];
    EXPECT_NEAR(value, c.expected, c.last_digit);
  }
}

// The published coefficients put u1 = 0 and s1 = 0 at the triple point,
// 0.01 °C and 611.2 Pa, to the ten digits they are printed with: the
// terms of h reach 2e5 kJ/kg, so that their last digits leave u1 about
// 1e-5 kJ/kg and s1 about 1e-6 kJ/(kg·K) from 0.
TEST(SaturationEnergies, TheTriplePointIsTheReferenceState) {
  const SaturationEnergies e = saturation_energies(0.01f, 0.0006112f);
  EXPECT_NEAR(e.u1, 0.0, 1e-5);
  EXPECT_NEAR(e.s1, 0.0, 1e-6);
}

// h − u is p·v with the same v as the volume routines' (checked against
// them in the Gibbs functions' tests): at 100 °C p = 101.325 kPa and
// v2 = 1.673 m³/kg, v1 = 1.0437e-3.
TEST(SaturationEnergies, InternalEnergyIsEnthalpyLessPressureTimesVolume) {
  const SaturationEnergies e = energies_at(100.0f);
  EXPECT_NEAR(e.h1 - e.u1, 101.325 * 1.0437e-3, 1e-4);
  EXPECT_NEAR(e.h2 - e.u2, 101.325 * 1.673, 0.01);
}

bool is_quiet_nan(float x) { return props_test::bits(x) == 0x7fc00000; }

// Where the liquid's function has no value: h1, s1, u1 and hfg are the
// positive quiet NaN, never a reported failure, and the steam's values are
// finite all the same.
void expect_liquid_values(float T, bool present) {
  SCOPED_TRACE(testing::Message() << std::setprecision(9) << "T = " << T);
  SaturationEnergies e{};
  EXPECT_EQ(props_test::failure_of([&] { e = energies_at(T); }), std::nullopt);
  for (const float liquid : {e.h1, e.s1, e.u1, e.hfg}) {
    if (present) {
      EXPECT_TRUE(std::isfinite(liquid)) << liquid;
    } else {
      EXPECT_TRUE(is_quiet_nan(liquid)) << std::hex << props_test::bits(liquid);
    }
  }
  for (const float steam : {e.h2, e.s2, e.u2}) EXPECT_TRUE(std::isfinite(steam)) << steam;
}

// The radicand a3·Y² − 2a4·θ + 2a5·β turns negative between the two
// singles 0x1.6ca372p+8 and 0x1.6ca374p+8 (364.638458 and 364.638489 °C),
// where it is +2.1e-9 and −1.9e-8: far from 0 for the double evaluation.
TEST(SaturationEnergies, LiquidValuesEndWhereTheRadicandTurnsNegative) {
  struct Case {
    float T;
    bool liquid;
  };
  // clang-format off
  const Case cases[] = {
      {364.0f, true},
      {364.5f, true},
      {364.63f, true},
      {0x1.6ca372p+8f, true},  // the last single with a liquid value
      {0x1.6ca374p+8f, false},
      {364.64f, false},
      {364.7f, false},
      {365.0f, false},
      {365.5f, false},
      {366.0f, false},
  };
  // clang-format on
  for (const Case& c : cases) expect_liquid_values(c.T, c.liquid);
}

// Whole degrees where the liquid has no value: at −93 and −92 °C Z itself
// is negative, so that its logarithm is NaN; from −91 to −81 and from 365
// to 406 °C the radicand is negative.
bool liquid_is_missing(int t) { return (t >= -93 && t <= -81) || (t >= 365 && t <= 406); }

// From −217 °C, where the pressure is no longer subnormal, to 1073 °C,
// where h2 overflows the single range.
TEST(SaturationEnergies, WholeDegreeSweepMissesLiquidValuesOnlyWhereItsFunctionHasNone) {
  for (int t = -217; t <= 1073; ++t) expect_liquid_values(static_cast<float>(t), !liquid_is_missing(t));
}

// Where the pressure routine itself ends the run.
bool pressure_fails(int t) { return (t >= -282 && t <= -274) || t >= 7654; }

// Whatever the temperature, even where the pressure is 0 or infinite and
// the values mean nothing, no math function reports a failure.
TEST(SaturationEnergies, NoTemperatureEndsTheRun) {
  for (int t = -999; t <= 9999; ++t) {
    if (pressure_fails(t)) continue;
    SCOPED_TRACE(testing::Message() << "T = " << t);
    const float T = static_cast<float>(t);
    const float P_MPa = saturation_pressure_of(T);
    EXPECT_EQ(props_test::failure_of([&] { saturation_energies(T, P_MPa); }), std::nullopt);
  }
}

// ---- Against the same formulas in __float128 ----

// The values at T and P_MPa evaluated in __float128: the double
// evaluation's reference, its own error far below a unit of the double.
std::array<Quad, value_count> exact_values(float T, float P_MPa) {
  return values_of(props::detail::saturation_energies_of<Quad, QuadMath>(Quad(T), Quad(P_MPa)));
}

// The double evaluation before its rounding to single.
std::array<double, value_count> double_values(float T, float P_MPa) {
  return values_of(props::detail::saturation_energies_of<double, props::CorrectlyRoundedMath>(T, P_MPa));
}

Quad magnitude(Quad x) { return x < 0 ? -x : x; }

// A unit in the last place of the single nearest to x (x finite, normal).
Quad single_ulp(Quad x) {
  const float nearest = static_cast<float>(x);
  const float away = std::nextafter(
      nearest, nearest < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity());
  return magnitude(Quad(away) - Quad(nearest));
}

// How a rounded value stands to its exact value.
enum class Rounding {
  nearest,          // the single nearest to the exact value
  beside_midpoint,  // its neighbour, the exact value this close to their midpoint
  near_zero,        // within 1e-8 of an exact value near 0
  wrong,
};

// The terms of ζ − θ·ζθ reach 2e5 kJ/kg, so that the double evaluation's
// error is some 1e-10 absolute: below 1e-5 of a single's unit for values
// above 1, a few hundredths of a unit for a value as small as h1 at 0 °C
// (−0.04). Its rounding to single is then the nearest, except for an exact
// value that close to a midpoint between two singles: there either
// neighbour is accepted, up to 0.05 of a unit from the midpoint. Near 0,
// as h1, s1 and u1 are at 0.01 °C (s1 about 2e-7), the same error is many
// units of the single: there the value need only be within 1e-8 of the
// exact one.
constexpr double midpoint_distance = 0.05;  // units of the single
constexpr double near_zero_below = 1e-3;
constexpr double near_zero_tolerance = 1e-8;

Rounding rounding_of(float rounded, Quad exact) {
  const float nearest = static_cast<float>(exact);
  if (props_test::bits(rounded) == props_test::bits(nearest)) return Rounding::nearest;
  if (magnitude(exact) < Quad(near_zero_below) && magnitude(Quad(rounded) - exact) <= Quad(near_zero_tolerance)) {
    return Rounding::near_zero;
  }
  const bool neighbour = rounded == std::nextafter(nearest, std::numeric_limits<float>::infinity()) ||
                         rounded == std::nextafter(nearest, -std::numeric_limits<float>::infinity());
  const Quad midpoint = (Quad(rounded) + Quad(nearest)) / Quad(2);
  const Quad gap = magnitude(Quad(rounded) - Quad(nearest));
  if (neighbour && magnitude(exact - midpoint) <= Quad(midpoint_distance) * gap) return Rounding::beside_midpoint;
  return Rounding::wrong;
}

struct Tally {
  int values = 0;
  int beside_midpoint = 0;
  int near_zero = 0;
  double largest_double_error = 0;  // units of the single, for values from 1e-3 on
};

void check_row(float T, Tally& tally) {
  SCOPED_TRACE(testing::Message() << std::setprecision(9) << "T = " << T);
  const float P_MPa = saturation_pressure_of(T);
  const std::array<float, value_count> rounded = values_of(saturation_energies(T, P_MPa));
  const std::array<Quad, value_count> exact = exact_values(T, P_MPa);
  const std::array<double, value_count> unrounded = double_values(T, P_MPa);
  for (int i = 0; i < value_count; ++i) {
    SCOPED_TRACE(value_names[i]);
    ++tally.values;
    switch (rounding_of(rounded[i], exact[i])) {
      case Rounding::nearest: break;
      case Rounding::beside_midpoint: ++tally.beside_midpoint; break;
      case Rounding::near_zero: ++tally.near_zero; break;
      case Rounding::wrong:
        ADD_FAILURE() << std::setprecision(17) << rounded[i] << " where the exact value is "
                      << static_cast<double>(exact[i]);
        break;
    }
    if (magnitude(exact[i]) >= Quad(near_zero_below)) {
      const Quad error = magnitude(Quad(unrounded[i]) - exact[i]) / single_ulp(exact[i]);
      tally.largest_double_error = std::max(tally.largest_double_error, static_cast<double>(error));
    }
  }
}

void report(const char* what, const Tally& tally) {
  std::cout << what << ": " << tally.values << " values, " << tally.beside_midpoint << " beside a midpoint, "
            << tally.near_zero << " near 0; largest error before rounding " << tally.largest_double_error
            << " of a single's unit\n";
  EXPECT_LT(tally.largest_double_error, midpoint_distance);  // what the midpoints' allowance rests on
}

TEST(SaturationEnergies, EachValueIsTheSingleNearestToItsFormulaAtEveryWholeDegree) {
  Tally tally;
  check_row(0.01f, tally);  // the triple point, where h1, s1 and u1 are near 0
  for (int t = 0; t <= 364; ++t) check_row(static_cast<float>(t), tally);
  report("whole degrees", tally);
}

// Temperatures from mt19937's raw output, which the standard fixes, so that
// the cases are the same with every library.
TEST(SaturationEnergies, EachValueIsTheSingleNearestToItsFormulaAtRandomTemperatures) {
  std::mt19937 random(20240611);
  Tally tally;
  for (int i = 0; i < 10000; ++i) {
    const double fraction = static_cast<double>(random()) / 4294967296.0;
    check_row(props::narrowed(0.01 + fraction * (364.0 - 0.01)), tally);
  }
  report("random temperatures", tally);
}

}  // namespace
