// The six values of a table's rows as the property routines give them,
// called here directly in the order of the rows: what a whole run's table
// must show. The liquid volume keeps Z from one row to the next, as the
// table's does.
#pragma once

#include <vector>

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"

namespace vaptab_test {

/// T, P in MPa, P in kgf/m², v1, v2 and 1/v2 of each row temperature.
inline std::vector<std::vector<float>> routine_rows(const std::vector<float>& temperatures) {
  std::vector<std::vector<float>> rows;
  props::LiquidVolumeState state;
  for (const float T : temperatures) {
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f, v1 = 0.0f, v2 = 0.0f;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    props::saturated_liquid_volume(state, T, P_MPa, v1);
    props::saturated_vapour_volume(T, P_MPa, v2);
    rows.push_back({T, P_MPa, P_kgf, v1, v2, props::narrowed(1.0 / double(v2))});
  }
  return rows;
}

}  // namespace vaptab_test
