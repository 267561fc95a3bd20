// A table's FIRST, LAST and STEP as the program's command line takes them:
// its ranges, its order of checks, and a status for each of its refusals.
#include <cmath>
#include <cstdint>
#include <optional>

#include "lib/sequence_units.h"
#include "lib/vaptab.h"
#include "props/row_sequence.h"
#include "props/saturation_temperature.h"

namespace {

// Units of the basis, both ends included.
struct Range {
  std::int64_t lowest;
  std::int64_t highest;
};

// -999 to 9999 °C, steps of 0.001 to 10999; steps of 0.000001 to 22.12 MPa.
constexpr Range temperatures{-999 * props::units_per_degree, 9999 * props::units_per_degree};
constexpr Range temperature_steps{1, 10999 * props::units_per_degree};
constexpr Range pressure_steps{1, 22120000};

// The pressures, in millionths, whose doubles lie within what the
// saturation pressure gives from 0.01 to 374.15 °C: 0.000612 to 22.12 MPa.
Range saturation_line_pressures() {
  const double lowest = props::lowest_saturation_pressure();
  const double highest = props::highest_saturation_pressure();
  const auto in_MPa = [](std::int64_t millionths) { return double(millionths) / double(props::units_per_MPa); };
  auto low = static_cast<std::int64_t>(std::ceil(lowest * double(props::units_per_MPa)));
  while (in_MPa(low) < lowest) ++low;
  while (in_MPa(low - 1) >= lowest) --low;
  auto high = static_cast<std::int64_t>(std::floor(highest * double(props::units_per_MPa)));
  while (in_MPa(high) > highest) --high;
  while (in_MPa(high + 1) <= highest) ++high;
  return {low, high};
}

// The units of `value` when it has no more decimals than the basis takes
// and lies within `range`.
std::optional<std::int64_t> units_in(double value, vaptab_basis basis, Range range) {
  const std::optional<std::int64_t> units =
      vaptab_lib::units_of(value, vaptab_lib::most_decimals(basis), vaptab_lib::units_per_whole(basis));
  if (!units || *units < range.lowest || *units > range.highest) return std::nullopt;
  return units;
}

}  // namespace

extern "C" vaptab_status vaptab_command_line_sequence(vaptab_basis basis, double first, double last, double step,
                                                      vaptab_sequence* sequence) noexcept {
  if (sequence == nullptr || (basis != VAPTAB_BY_TEMPERATURE && basis != VAPTAB_BY_PRESSURE)) {
    return VAPTAB_INVALID_ARGUMENT;
  }
  const bool by_pressure = basis == VAPTAB_BY_PRESSURE;
  const Range values = by_pressure ? saturation_line_pressures() : temperatures;
  const std::optional<std::int64_t> f = units_in(first, basis, values);
  if (!f) return by_pressure ? VAPTAB_INVALID_FIRST_PRESSURE : VAPTAB_INVALID_FIRST_TEMPERATURE;
  const std::optional<std::int64_t> l = units_in(last, basis, values);
  if (!l) return by_pressure ? VAPTAB_INVALID_LAST_PRESSURE : VAPTAB_INVALID_LAST_TEMPERATURE;
  if (!by_pressure && *l <= 0) return VAPTAB_LAST_TEMPERATURE_NOT_ABOVE_ZERO;
  const std::optional<std::int64_t> s = units_in(step, basis, by_pressure ? pressure_steps : temperature_steps);
  if (!s) return by_pressure ? VAPTAB_INVALID_PRESSURE_STEP : VAPTAB_INVALID_TEMPERATURE_STEP;
  *sequence = {basis, *f, *l, *s};
  return VAPTAB_OK;
}
