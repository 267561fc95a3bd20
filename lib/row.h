// One row of the table through a caller's state, as the program computes
// it; a failing math function leaves the row and the state as they were.
#pragma once

#include "lib/vaptab.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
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

}  // namespace vaptab_lib
