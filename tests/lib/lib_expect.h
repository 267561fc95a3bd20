// The expected rows of the library's tests: the property routines of
// props/ called directly, in the order of a table row, and comparisons of
// rows and of their energy values by the bits of their singles.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "lib/vaptab.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"
#include "tests/props/float_bits.h"

namespace lib_test {

/// The row at T through `state`, by the routines themselves.
inline vaptab_row direct_row(props::LiquidVolumeState& state, float T) {
  vaptab_row row{};
  row.t_C = T;
  float P_bar = 0.0f;
  props::saturation_pressure(row.t_C, P_bar, row.p_MPa, row.p_kgf_m2);
  props::saturated_liquid_volume(state, row.t_C, row.p_MPa, row.v1_m3_kg);
  props::saturated_vapour_volume(row.t_C, row.p_MPa, row.v2_m3_kg);
  row.rho2_kg_m3 = props::narrowed(1.0 / double(row.v2_m3_kg));
  return row;
}

/// The rows at `temperatures` in order through one fresh state.
inline std::vector<vaptab_row> direct_rows(const std::vector<float>& temperatures) {
  props::LiquidVolumeState state;
  std::vector<vaptab_row> rows;
  for (float T : temperatures) rows.push_back(direct_row(state, T));
  return rows;
}

/// A row whose every single is `fill`: what a row not written still holds.
inline vaptab_row filled_row(float fill) { return {fill, fill, fill, fill, fill, fill}; }

/// Success when the six singles of both rows have the same bits.
inline ::testing::AssertionResult same_row(const vaptab_row& actual, const vaptab_row& expected) {
  const float vaptab_row::*fields[] = {&vaptab_row::t_C,      &vaptab_row::p_MPa,    &vaptab_row::p_kgf_m2,
                                       &vaptab_row::v1_m3_kg, &vaptab_row::v2_m3_kg, &vaptab_row::rho2_kg_m3};
  const char* names[] = {"t_C", "p_MPa", "p_kgf_m2", "v1_m3_kg", "v2_m3_kg", "rho2_kg_m3"};
  for (std::size_t k = 0; k < std::size(fields); ++k) {
    const ::testing::AssertionResult same = props_test::same_single(actual.*fields[k], expected.*fields[k]);
    if (!same) return ::testing::AssertionFailure() << names[k] << ": " << same.message();
  }
  return ::testing::AssertionSuccess();
}

/// Every row the same, bit for bit, and as many.
inline void expect_same_rows(const std::vector<vaptab_row>& actual, const std::vector<vaptab_row>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    ASSERT_TRUE(same_row(actual[k], expected[k])) << "row " << k;
  }
}

/// The energy values of `row` by the routine itself, at the row's own
/// temperature and saturation pressure.
inline vaptab_energies direct_energies(const vaptab_row& row) {
  const props::SaturationEnergies e = props::saturation_energies(row.t_C, row.p_MPa);
  return {e.h1, e.h2, e.hfg, e.s1, e.s2, e.u1, e.u2};
}

/// Energy values whose every single is `fill`: what is not written still holds.
inline vaptab_energies filled_energies(float fill) { return {fill, fill, fill, fill, fill, fill, fill}; }

/// Success when the seven singles of both have the same bits.
inline ::testing::AssertionResult same_energies(const vaptab_energies& actual, const vaptab_energies& expected) {
  const float vaptab_energies::*fields[] = {
      &vaptab_energies::h1_kJ_kg,  &vaptab_energies::h2_kJ_kg, &vaptab_energies::hfg_kJ_kg, &vaptab_energies::s1_kJ_kgK,
      &vaptab_energies::s2_kJ_kgK, &vaptab_energies::u1_kJ_kg, &vaptab_energies::u2_kJ_kg};
  const char* names[] = {"h1_kJ_kg", "h2_kJ_kg", "hfg_kJ_kg", "s1_kJ_kgK", "s2_kJ_kgK", "u1_kJ_kg", "u2_kJ_kg"};
  for (std::size_t k = 0; k < std::size(fields); ++k) {
    const ::testing::AssertionResult same = props_test::same_single(actual.*fields[k], expected.*fields[k]);
    if (!same) return ::testing::AssertionFailure() << names[k] << ": " << same.message();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lib_test
