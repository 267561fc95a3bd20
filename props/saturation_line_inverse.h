// The saturation line's equation solved for the temperature in plain
// double, without the routine's roundings to single: where the search for
// the saturation temperature of a pressure starts.
#pragma once

namespace props {

/// The temperature, °C, at which the saturation line's ln β, evaluated in
/// double, reaches ln(p_MPa / (pc·0.1)): within about 1e-6 °C of the
/// equation's exact root from 0.01 to 374.15 °C (farther within 0.1 °C of
/// the critical point, where the term u/(k8·u² + k9) bends the line). A
/// pressure above the critical one gives the critical temperature; one
/// below the triple point's, zero or negative, and NaN give the temperature
/// of the table's lowest ln β, below 0.01 °C.
double approximate_saturation_temperature(double p_MPa);

}  // namespace props
