// One row of the table through a caller's state, as the program computes
// it, and the energy values of a row; a failing math function leaves the
// row and the state as they were.
#pragma once

#include "lib/vaptab.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"

namespace vaptab_lib {

/// Computes the row at T into `row` and advances `state`; throws
/// props::MathFailed, with `row` and `state` untouched, when a math
/// function fails.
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
  state.retained_z = liquid.retained_z;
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

}  // namespace vaptab_lib
