// Saturation pressure of water from the IFC-67 saturation line (K-function).
#pragma once

#include "props/narrowed.h"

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

/// θ, u = 1 − θ and the powers of u at T, as saturation_pressure forms
/// them: each power from the previous narrowed one and the double u. The
/// saturation-temperature search reads the same powers.
struct SaturationLinePowers {
  double theta;
  double u;
  float u2, u3, u4, u5;
};

inline SaturationLinePowers saturation_line_powers(float T) {
  using namespace saturation_line;
  // θ = (T + T0) / Tc; the single sum is exact in double.
  const double theta = (static_cast<double>(T) + static_cast<double>(T0)) / static_cast<double>(Tc);
  // u = 1 − θ
  const double u = 1.0 - theta;
  // u2 = narrowed(u·u), u3 = narrowed(u2·u), u4 = narrowed(u3·u), u5 = narrowed(u4·u)
  const float u2 = narrowed(u * u);
  const float u3 = narrowed(static_cast<double>(u2) * u);
  const float u4 = narrowed(static_cast<double>(u3) * u);
  const float u5 = narrowed(static_cast<double>(u4) * u);
  return {theta, u, u2, u3, u4, u5};
}

/// Saturation pressure at T (°C) in bar, MPa and kgf/m² absolute, written
/// in that order. Any T is evaluated; a result outside the single range is
/// +infinity or 0/subnormal without a report. If the exponential overflows,
/// no output is written, and the failure goes to math_failed
/// (checked_math.h): in the program the run ends with the math-failure
/// report; in the library's build MathFailed is thrown, and the library's
/// call returns its status.
void saturation_pressure(const float& T, float& P_bar, float& P_MPa, float& P_kgf);

}  // namespace props
