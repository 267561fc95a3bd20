// The saturation temperature of a pressure: the inverse of the saturation
// line, found among the temperatures that saturation_pressure itself takes,
// so that a table by pressure and a table by temperature through the same
// temperatures agree bit for bit.
#pragma once

namespace props {

/// The temperatures searched, °C, as singles: the triple point and the
/// critical point of the saturation line.
inline constexpr float lowest_saturation_temperature = 0.01f;
inline constexpr float highest_saturation_temperature = 374.15f;

/// How far, in °C, the routine's result can fall back: for any two
/// temperatures of the range more than this apart, the lower gives the
/// strictly lower P_MPa. The routine rounds its powers of u to single
/// precision, so its result is not monotonic in the last bit; an exhaustive
/// scan of the range finds fall-backs reaching 2^-17 (7.63e-6) °C at most.
inline constexpr double saturation_fall_back_reach = 1e-5;

/// The P_MPa that saturation_pressure gives at the lowest and at the highest
/// saturation temperature: the smallest and the largest it gives between
/// them.
float lowest_saturation_pressure();
float highest_saturation_pressure();

/// The single T from lowest_saturation_temperature to
/// highest_saturation_temperature whose P_MPa from saturation_pressure is
/// nearest to `p_MPa` (compared in double); of two equally near, the lower
/// T. A pressure below (above) the range gives the lowest (highest) T; NaN
/// gives NaN. No math function fails in this range.
float saturation_temperature(double p_MPa);

/// A saturation temperature and the pressures that saturation_pressure
/// gives at it.
struct SaturationPoint {
  float T = 0.0f;      ///< saturation_temperature(p_MPa)
  float P_bar = 0.0f;  ///< saturation_pressure's three pressures at T
  float P_MPa = 0.0f;
  float P_kgf = 0.0f;
};

/// saturation_temperature(p_MPa) with saturation_pressure's pressures at
/// it, bit for bit, taken from the search, which has most often computed
/// them already, instead of a call after it. NaN gives NaN for all four
/// without a call of the routine (a table's pressures are never NaN).
SaturationPoint saturation_point(double p_MPa);

}  // namespace props
