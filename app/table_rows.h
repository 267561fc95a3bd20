// The rows of the table: one per 10 °C from T1 up to T2, each computed by
// the three property routines in their fixed order. The table writer and
// the data formats of the command line take the same rows from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "props/saturated_liquid_volume.h"
#include "textio/record_layout.h"

namespace app {

/// Number of rows from T1 to T2 in steps of 10 °C: (T2 - T1) / 10 + 1, the
/// division truncating toward zero; 0 or less means no row.
std::int32_t row_count(std::int32_t T1, std::int32_t T2);

/// The six printed values of one row.
struct TableRow {
  float T = 0.0f;        ///< °C
  float P_MPa = 0.0f;    ///< saturation pressure, MPa absolute
  float P_kgf = 0.0f;    ///< saturation pressure, kgf/m² absolute
  float v1 = 0.0f;       ///< saturated liquid, m³/kg
  float v2 = 0.0f;       ///< saturated steam, m³/kg
  float density = 0.0f;  ///< 1/v2, kg/m³
};

/// One column of a row: its value, its field in the table (whose decimals
/// the data formats round to as well) and its key in the data formats.
struct RowColumn {
  float TableRow::*value;
  textio::FixedPointField field;
  std::string_view key;
};

/// The six columns in the order of the table, left to right.
inline constexpr std::array<RowColumn, 6> row_columns = {{
    {&TableRow::T, {9, 3}, "t_C"},
    {&TableRow::P_MPa, {12, 8}, "p_MPa"},
    {&TableRow::P_kgf, {14, 5}, "p_kgf_m2"},
    {&TableRow::v1, {12, 8}, "v1_m3_kg"},
    {&TableRow::v2, {11, 7}, "v2_m3_kg"},
    {&TableRow::density, {10, 6}, "rho2_kg_m3"},
}};

/// The rows for T1 and T2, computed strictly in order: the liquid volume
/// keeps a value from one row to the next, so a row depends on those before
/// it. A failing math function ends the run inside `next`.
class TableRows {
 public:
  TableRows(std::int32_t T1, std::int32_t T2) : T1_(T1), count_(row_count(T1, T2)) {}

  /// Rows of the table; 0 when row_count is 0 or less.
  std::int32_t count() const { return count_ > 0 ? count_ : 0; }
  /// Computes row k, the next one, and advances; call it count() times.
  TableRow next();

 private:
  std::int32_t T1_;
  std::int32_t count_;
  std::int32_t k_ = 0;
  // Holds Z from one row's liquid volume to the next.
  props::LiquidVolumeState liquid_state_;
};

}  // namespace app
