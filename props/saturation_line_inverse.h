// The saturation line's equation solved for the temperature in plain
// double, without the routine's roundings to single: where the search for
// the saturation temperature of a pressure starts.
#pragma once

namespace props {

/// The temperature, °C, at which the saturation line's ln β, evaluated in
/// double, reaches ln(p_MPa / (pc·0.1)): within 3e-6 °C of the equation's
/// root from 0.01 to 374.15 °C, within 4e-8 °C below 256 °C. Only the time
/// of the search depends on it, never its result. A pressure above the
/// critical one gives the critical temperature; one below the triple
/// point's, zero or negative, and NaN give the temperature of the table's
/// lowest ln β, below 0.01 °C.
double approximate_saturation_temperature(double p_MPa);

}  // namespace props
