// The rows of the table: from FIRST to LAST by STEP, by temperature or by
// pressure, each computed by the three property routines in their fixed
// order. The table writer and the data formats of the command line take
// the same rows from here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "props/row_sequence.h"
#include "props/saturated_liquid_volume.h"
#include "textio/record_layout.h"

namespace app {

// The row rule is the property routines' own, shared with the library.
using props::row_count;
using props::RowSequence;
using props::TableBasis;
using props::units_per_degree;
using props::units_per_MPa;

/// The dialog's table: T1 to T2 by 10 °C.
RowSequence whole_degrees(std::int32_t T1, std::int32_t T2);

/// The six printed values of one row, and for a table by pressure the
/// pressure asked for.
struct TableRow {
  float T = 0.0f;          ///< °C
  float P_MPa = 0.0f;      ///< saturation pressure, MPa absolute
  float P_kgf = 0.0f;      ///< saturation pressure, kgf/m² absolute
  float v1 = 0.0f;         ///< saturated liquid, m³/kg
  float v2 = 0.0f;         ///< saturated steam, m³/kg
  float density = 0.0f;    ///< 1/v2, kg/m³
  std::int64_t p_set = 0;  ///< by pressure: millionths of MPa asked for
  // The energy values, computed only for a table whose columns ask for
  // them: kJ/kg and kJ/(kg·K); NaN for the liquid where it has no value.
  float h1 = 0.0f;   ///< enthalpy of the saturated liquid
  float h2 = 0.0f;   ///< enthalpy of the saturated steam
  float hfg = 0.0f;  ///< h2 − h1
  float s1 = 0.0f;   ///< entropy of the saturated liquid
  float s2 = 0.0f;   ///< entropy of the saturated steam
  float u1 = 0.0f;   ///< internal energy of the saturated liquid
  float u2 = 0.0f;   ///< internal energy of the saturated steam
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

/// The energy columns that a command line may add, in the order of
/// --columns=all: h and u with 3 decimals, s with 5.
inline constexpr std::array<RowColumn, 7> energy_columns = {{
    {&TableRow::h1, {10, 3}, "h1_kJ_kg"},
    {&TableRow::h2, {10, 3}, "h2_kJ_kg"},
    {&TableRow::hfg, {10, 3}, "hfg_kJ_kg"},
    {&TableRow::s1, {10, 5}, "s1_kJ_kgK"},
    {&TableRow::s2, {10, 5}, "s2_kJ_kgK"},
    {&TableRow::u1, {10, 3}, "u1_kJ_kg"},
    {&TableRow::u2, {10, 3}, "u2_kJ_kg"},
}};

/// The key of the pressure asked for, in front of the six in a table by
/// pressure.
inline constexpr std::string_view p_set_key = "p_set_MPa";

/// The columns of a table, by number: the six of row_columns (0 to 5), the
/// energy columns (6 to 12), and the pressure asked for.
inline constexpr int p_set_column = -1;
inline constexpr int column_number_count = static_cast<int>(row_columns.size() + energy_columns.size());

/// A row's column by its number, 0 to column_number_count - 1.
constexpr const RowColumn& row_column(int number) {
  const auto k = static_cast<std::size_t>(number);
  return k < row_columns.size() ? row_columns[k] : energy_columns[k - row_columns.size()];
}

/// The columns of a table in their order, each at most once.
struct ColumnList {
  std::array<int, column_number_count + 1> numbers{};
  std::size_t count = 0;
  /// False: the columns of today's table, which `columns_of` fills in.
  bool chosen = false;

  constexpr void add(int number) { numbers[count++] = number; }
  constexpr std::span<const int> list() const { return {numbers.data(), count}; }
};

/// The columns that `chosen` names, or without a choice the six, behind
/// the pressure asked for by pressure.
const ColumnList& columns_of(const ColumnList& chosen, TableBasis basis);

/// True when a column of `columns` is an energy value.
bool needs_energies(const ColumnList& columns);

/// A pressure of `millionths` MPa with `decimals` decimals, as the command
/// line had it ("1.5", "0.000612", "5"). The value must have no more
/// decimals than that.
std::string pressure_text(std::int64_t millionths, int decimals);

/// Room that write_pressure_text may use: an int64's digits, the point and
/// a word of eight decimal digits (six of them the decimals, stored whole).
inline constexpr std::size_t pressure_text_room = 20 + 1 + 8;

/// The text of pressure_text written at `out`, which has room for
/// pressure_text_room bytes, for a pressure of 0 or more; returns its end.
/// Allocates nothing.
char* write_pressure_text(char* out, std::int64_t millionths, int decimals);

/// The rows of a sequence, computed strictly in order: the liquid volume
/// keeps a value from one row to the next, so a row depends on those before
/// it. A failing math function ends the run inside `next`.
class TableRows {
 public:
  /// With `energies`, each row has its energy values as well.
  explicit TableRows(const RowSequence& sequence, bool energies = false)
      : sequence_(sequence), count_(row_count(sequence)), energies_(energies) {}

  /// Rows of the table; 0 when row_count is 0 or less.
  std::int64_t count() const { return count_ > 0 ? count_ : 0; }
  /// Computes row k, the next one, and advances; call it count() times.
  TableRow next();

 private:
  RowSequence sequence_;
  std::int64_t count_;
  bool energies_;
  std::int64_t k_ = 0;
  // Holds Z from one row's liquid volume to the next.
  props::LiquidVolumeState liquid_state_;
};

}  // namespace app
