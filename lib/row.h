// One row of the table through a caller's state, as the program computes
// it, one point on its own, and the energy values of a row; a failing math
// function leaves the row and the state as they were.
#pragma once

#include <cmath>
#include <limits>

#include "lib/vaptab.h"
#include "props/liquid_volume_radicand.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"

namespace vaptab_lib {

/// Computes the row at T into `row` and advances `state`, unless the Z that
/// the liquid volume ends with is not finite (a NaN T gives a NaN Z): the
/// next row then takes the Z kept before, not a NaN. Throws
/// props::MathFailed, with `row` and `state` untouched, when a math function
/// fails.
inline void compute_row(vaptab_state& state, float T, vaptab_row& row) {
  // Worked on copies, so that a failure in the steam volume, after the
  // liquid volume has kept its Z, changes nothing of the caller's.
  props::LiquidVolumeState liquid{state.retained_z};
  vaptab_row result;
  result.t_C = T;
  float P_bar = 0.0f;
  // The order of the calls is part of the result: the liquid volume keeps Z.
  props::saturation_pressure(result.t_C, P_bar, result.p_MPa, result.p_kgf_m2);
  props::saturated_liquid_volume(liquid, result.t_C, result.p_MPa, result.v1_m3_kg);
  props::saturated_vapour_volume(result.t_C, result.p_MPa, result.v2_m3_kg);
  result.rho2_kg_m3 = props::narrowed(1.0 / double(result.v2_m3_kg));
  row = result;
  if (std::isfinite(liquid.retained_z)) state.retained_z = liquid.retained_z;
}

/// Computes the point at T into `row` on its own: the row of any state at T
/// where the liquid volume computes its own Z, and v1 NaN where it would
/// take a retained one. Throws props::MathFailed, with `row` untouched, when
/// a math function fails.
inline void compute_point(float T, vaptab_row& row) {
  vaptab_row result;
  result.t_C = T;
  float P_bar = 0.0f;
  props::saturation_pressure(result.t_C, P_bar, result.p_MPa, result.p_kgf_m2);
  if (props::liquid_volume_radicand_reached(result.t_C, result.p_MPa)) {
    props::LiquidVolumeState fresh;
    props::saturated_liquid_volume(fresh, result.t_C, result.p_MPa, result.v1_m3_kg);
  } else {
    result.v1_m3_kg = std::numeric_limits<float>::quiet_NaN();
  }
  props::saturated_vapour_volume(result.t_C, result.p_MPa, result.v2_m3_kg);
  result.rho2_kg_m3 = props::narrowed(1.0 / double(result.v2_m3_kg));
  row = result;
}

/// The energy values of `row` at its own temperature and saturation
/// pressure; never fails.
inline vaptab_energies energies_of(const vaptab_row& row) {
  const props::SaturationEnergies e = props::saturation_energies(row.t_C, row.p_MPa);
  return {e.h1, e.h2, e.hfg, e.s1, e.s2, e.u1, e.u2};
}

/// compute_row, then the row's energy values into *energies when it is not
/// null: a failure of the row leaves them unwritten too.
inline void compute_row(vaptab_state& state, float T, vaptab_row& row, vaptab_energies* energies) {
  compute_row(state, T, row);
  if (energies != nullptr) *energies = energies_of(row);
}

/// The VAPTAB_MISSING_ bits of the NaN values of `row`, and of *energies
/// when it is not null.
unsigned missing_values(const vaptab_row& row, const vaptab_energies* energies);

/// compute_point, then the energy values into *energies when it is not
/// null, and the bits of the values that have none into *missing when it
/// is not null: a failure leaves all of them unwritten.
inline void compute_point(float T, vaptab_row& row, vaptab_energies* energies, unsigned* missing) {
  vaptab_row result;
  compute_point(T, result);
  vaptab_energies values;
  if (energies != nullptr) values = energies_of(result);
  row = result;
  if (energies != nullptr) *energies = values;
  if (missing != nullptr) *missing = missing_values(result, energies != nullptr ? &values : nullptr);
}

}  // namespace vaptab_lib
