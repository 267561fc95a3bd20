// The rows a table asks for: FIRST to LAST by STEP, in exact thousandths of
// a degree or millionths of an MPa, and the temperature of each row. The
// program's table and the library's take their rows from here.
#pragma once

#include <cstdint>

#include "props/saturation_temperature.h"

namespace props {

/// What a table's FIRST, LAST and STEP are.
enum class TableBasis {
  temperature,  ///< °C, exact in thousandths
  pressure,     ///< MPa absolute, exact in millionths
};

/// Units of a table's FIRST, LAST and STEP per °C or per MPa.
inline constexpr std::int64_t units_per_degree = 1000;
inline constexpr std::int64_t units_per_MPa = 1000000;

/// The rows a table asks for: the row temperatures (or pressures) are
/// first, first + step, …, in exact units of its basis.
struct RowSequence {
  TableBasis basis = TableBasis::temperature;
  std::int64_t first = 0;  ///< thousandths of °C, or millionths of MPa
  std::int64_t last = 0;
  std::int64_t step = 10 * units_per_degree;
  /// Decimals of the pressures as written: the most of FIRST's and STEP's.
  int decimals = 0;
};

/// Number of rows: (last - first) / step + 1, the division truncating
/// toward zero; 0 or less means no row. `step` must not be 0.
std::int64_t row_count(const RowSequence& rows);

/// Where row k of a sequence lies.
struct RowPoint {
  std::int64_t at = 0;  ///< first + k·step, in units of the basis
  float T = 0.0f;       ///< the row's temperature, °C
};

/// Row k's point: by temperature T is the single nearest to at/1000,
/// formed in double and narrowed once; by pressure T is the saturation
/// temperature of at/10⁶ MPa. No math function fails here.
RowPoint row_point(const RowSequence& rows, std::int64_t k);

/// Row k's point of a sequence by pressure, with saturation_pressure's
/// pressures at its temperature, which the search found it by: a row need
/// not call the routine again.
struct PressureRowPoint {
  std::int64_t at = 0;  ///< first + k·step, millionths of MPa
  SaturationPoint saturation;
};
PressureRowPoint pressure_row_point(const RowSequence& rows, std::int64_t k);

}  // namespace props
