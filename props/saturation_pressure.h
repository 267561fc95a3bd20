// Saturation pressure of water from the IFC-67 saturation line (K-function).
#pragma once

namespace props {

/// Fixed data of the saturation line, at the precision it is stored in.
namespace saturation_line {
inline constexpr float T0 = 273.15f;  ///< Celsius-to-kelvin offset
inline constexpr float Tc = 647.3f;   ///< critical temperature, K
inline constexpr double k1 = -7.691234564;
inline constexpr double k2 = -26.08023696;
inline constexpr double k3 = -168.1706546;
inline constexpr double k4 = 64.23285504;
inline constexpr double k5 = -118.9646225;
inline constexpr double k6 = 4.16711732;
inline constexpr double k7 = 20.9750676;
inline constexpr double k8 = 1000000000.0;
inline constexpr double k9 = 6.0;
inline constexpr double pc = 221.2;  ///< critical pressure, bar
inline constexpr float MPa_per_bar = 0.1f;
inline constexpr float bar_per_kgf_per_cm2 = 0.980665f;
inline constexpr float cm2_per_m2 = 10000.0f;
}  // namespace saturation_line

/// Saturation pressure at T (°C) in bar, MPa and kgf/m² absolute, written
/// in that order. Any T is evaluated; a result outside the single range is
/// +infinity or 0/subnormal without a report. If the exponential overflows
/// the run ends with the math-failure report and no output is written.
void saturation_pressure(const float& T, float& P_bar, float& P_MPa, float& P_kgf);

}  // namespace props
