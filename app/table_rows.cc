#include "app/table_rows.h"

#include <charconv>

#include "props/narrowed.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"
#include "textio/fixed_digits.h"

namespace app {

RowSequence whole_degrees(std::int32_t T1, std::int32_t T2) {
  return {.first = T1 * units_per_degree, .last = T2 * units_per_degree};
}

char* write_pressure_text(char* out, std::int64_t millionths, int decimals) {
  out = std::to_chars(out, out + 20, millionths / units_per_MPa).ptr;
  if (decimals > 0) {
    // The six decimals of the millionths as the first six digits of a word
    // of eight, made at once and stored whole; as many of them as asked
    // for are kept.
    const auto fraction = static_cast<std::uint32_t>(millionths % units_per_MPa);
    *out++ = '.';
    textio::put_word(out, textio::ascii_digits(textio::eight_digit_values(fraction * 100)));
    out += decimals < 6 ? decimals : 6;
  }
  return out;
}

std::string pressure_text(std::int64_t millionths, int decimals) {
  char text[pressure_text_room];
  return std::string(text, write_pressure_text(text, millionths, decimals));
}

TableRow TableRows::next() {
  TableRow row;
  // The liquid volume keeps Z from call to call, so the order of these
  // calls is part of the result. By pressure the search has already called
  // saturation_pressure at T, which keeps nothing: its pressures are taken
  // as they are.
  if (sequence_.basis == TableBasis::pressure) {
    const props::PressureRowPoint point = props::pressure_row_point(sequence_, k_);
    row.p_set = point.at;
    row.T = point.saturation.T;
    row.P_MPa = point.saturation.P_MPa;
    row.P_kgf = point.saturation.P_kgf;
  } else {
    row.T = props::row_point(sequence_, k_).T;
    float P_bar = 0.0f;
    props::saturation_pressure(row.T, P_bar, row.P_MPa, row.P_kgf);
  }
  ++k_;
  props::saturated_liquid_volume(liquid_state_, row.T, row.P_MPa, row.v1);
  props::saturated_vapour_volume(row.T, row.P_MPa, row.v2);
  row.density = props::narrowed(1.0 / double(row.v2));
  if (energies_) {
    const props::SaturationEnergies energies = props::saturation_energies(row.T, row.P_MPa);
    row.h1 = energies.h1;
    row.h2 = energies.h2;
    row.hfg = energies.hfg;
    row.s1 = energies.s1;
    row.s2 = energies.s2;
    row.u1 = energies.u1;
    row.u2 = energies.u2;
  }
  return row;
}

namespace {

// Today's columns: the six, behind the pressure asked for by pressure.
constexpr ColumnList todays_columns(TableBasis basis) {
  ColumnList columns;
  if (basis == TableBasis::pressure) columns.add(p_set_column);
  for (std::size_t k = 0; k < row_columns.size(); ++k) columns.add(static_cast<int>(k));
  return columns;
}

constexpr ColumnList by_temperature = todays_columns(TableBasis::temperature);
constexpr ColumnList by_pressure = todays_columns(TableBasis::pressure);

}  // namespace

const ColumnList& columns_of(const ColumnList& chosen, TableBasis basis) {
  if (chosen.chosen) return chosen;
  return basis == TableBasis::pressure ? by_pressure : by_temperature;
}

bool needs_energies(const ColumnList& columns) {
  for (const int number : columns.list()) {
    if (number >= static_cast<int>(row_columns.size())) return true;
  }
  return false;
}

}  // namespace app
