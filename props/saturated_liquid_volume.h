// Specific volume of saturated liquid water from the IFC-67 subregion 1
// equation.
#pragma once

namespace props {

/// Fixed data of the subregion 1 equation. Products such as 2·a4 are held
/// as one single, rounded once.
namespace subregion1 {
inline constexpr float T0 = 273.15f;  ///< Celsius-to-kelvin offset
inline constexpr float Tc = 647.3f;   ///< critical temperature, K
inline constexpr float pc = 22.12f;   ///< critical pressure, MPa
inline constexpr float a1 = 0.84383756f;
inline constexpr float a2 = 0.0005362162f;
inline constexpr float a3 = 1.72f;
inline constexpr float two_a4 = 0.14684556f;
inline constexpr float two_a5 = 0.099517174f;
inline constexpr float a6 = 0.65371543f;
inline constexpr float a7 = 1.15e-06f;
inline constexpr float a8 = 1.5108e-05f;
inline constexpr float a9 = 0.14188f;
inline constexpr float a10 = 7.0027533f;
inline constexpr float a11 = 0.0002995285f;
inline constexpr float a12 = 0.204f;
/// A11·a5, one unit in the last place below the single nearest to the
/// product of the published coefficients.
inline constexpr float A11_a5 = 0.3972075f;
inline constexpr float minus_A12 = 0.026165718f;  ///< −A12 (A12 is negative)
inline constexpr float A13 = 0.0015224118f;
inline constexpr float A14 = 0.022842791f;
inline constexpr float A15 = 242.1647f;
inline constexpr float A16 = 1.2697161e-10f;
inline constexpr float A17 = 2.0748384e-07f;
inline constexpr float two_A18 = 4.348041e-08f;
inline constexpr float three_A19 = 3.3171315e-09f;
inline constexpr float A20 = 12.93442f;
inline constexpr float three_A21 = 3.9243572e-05f;
inline constexpr float A22 = 6.047626e-14f;
inline constexpr float minus_5_over_17 = -0.29411766f;  ///< exponent of Z
inline constexpr float vc = 0.00317f;                   ///< critical volume, m³/kg
/// Below this radicand Z is not computed and the retained value is used.
inline constexpr double radicand_threshold = 1e-06;
}  // namespace subregion1

/// The Z kept from call to call. Owned by the table run for the whole run;
/// starts at 0.
struct LiquidVolumeState {
  float retained_z = 0.0f;
};

/// Specific volume v1 (m³/kg) of saturated liquid at T (°C) and P_MPa.
/// Replaces state.retained_z when the radicand of Z is at least 1e-6 and
/// uses the retained value otherwise. Any T and P_MPa are evaluated; if a
/// logarithm or exponential fails (Z ≤ 0), neither v1 nor the state is
/// written, and the failure goes to math_failed (checked_math.h): in the
/// program the run ends with the math-failure report; in the library's
/// build MathFailed is thrown, and the library's call returns its status.
void saturated_liquid_volume(LiquidVolumeState& state, const float& T, const float& P_MPa, float& v1);

}  // namespace props
