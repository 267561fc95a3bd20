#include "props/row_sequence.h"

#include "props/narrowed.h"
#include "props/saturation_temperature.h"

namespace props {

std::int64_t row_count(const RowSequence& rows) { return (rows.last - rows.first) / rows.step + 1; }

RowPoint row_point(const RowSequence& rows, std::int64_t k) {
  // Exact in units until the one division; a whole-degree first row and
  // step give the whole temperature itself.
  const std::int64_t at = rows.first + k * rows.step;
  if (rows.basis == TableBasis::temperature) return {at, narrowed(double(at) / double(units_per_degree))};
  return {at, saturation_temperature(double(at) / double(units_per_MPa))};
}

PressureRowPoint pressure_row_point(const RowSequence& rows, std::int64_t k) {
  const std::int64_t at = rows.first + k * rows.step;
  return {at, saturation_point(double(at) / double(units_per_MPa))};
}

}  // namespace props
