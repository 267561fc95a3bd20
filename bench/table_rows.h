// The rows that the row benchmarks time and count: the three property
// routines in table order and the density, from 0 to 370 °C in steps of 10.
#pragma once

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"

namespace bench {

inline constexpr int first_T = 0;
inline constexpr int last_T = 370;
inline constexpr int step = 10;
inline constexpr int rows_per_table = (last_T - first_T) / step + 1;

/// A row's printed values, and its temperature.
struct Row {
  float T, P_MPa, P_kgf, v1, density;
};

/// One table's rows; `keep` receives each row, so that none of its values
/// can be left out.
template <typename Keep>
void table_rows(Keep&& keep) {
  props::LiquidVolumeState liquid;
  for (int t = first_T; t <= last_T; t += step) {
    const float T = static_cast<float>(t);
    float P_bar, P_MPa, P_kgf, v1, v2;
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    props::saturated_liquid_volume(liquid, T, P_MPa, v1);
    props::saturated_vapour_volume(T, P_MPa, v2);
    const float density = props::narrowed(1.0 / static_cast<double>(v2));
    keep(Row{T, P_MPa, P_kgf, v1, density});
  }
}

}  // namespace bench
