#include "app/table_rows.h"

#include "props/narrowed.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"

namespace app {
namespace {
constexpr float temperature_step = 10.0f;
}  // namespace

std::int32_t row_count(std::int32_t T1, std::int32_t T2) { return (T2 - T1) / 10 + 1; }

TableRow TableRows::next() {
  TableRow row;
  row.T = props::narrowed(double(T1_) + double(k_) * double(temperature_step));
  ++k_;
  float P_bar = 0.0f;
  // The liquid volume keeps Z from call to call, so the order of these
  // calls is part of the result.
  props::saturation_pressure(row.T, P_bar, row.P_MPa, row.P_kgf);
  props::saturated_liquid_volume(liquid_state_, row.T, row.P_MPa, row.v1);
  props::saturated_vapour_volume(row.T, row.P_MPa, row.v2);
  row.density = props::narrowed(1.0 / double(row.v2));
  return row;
}

}  // namespace app
