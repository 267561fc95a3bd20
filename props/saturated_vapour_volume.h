// Specific volume of saturated steam from the IFC-67 region 2 equation.
#pragma once

namespace props {

/// Fixed data of the region 2 equation. The comment after each coefficient
/// of the sums gives the power of X that it multiplies.
namespace region2 {
inline constexpr float T0 = 273.15f;                  ///< Celsius-to-kelvin offset
inline constexpr double Tc = 647.29998779296875;      ///< critical temperature, K (647.3 as a single)
inline constexpr double pc = 22.1200008392333984375;  ///< critical pressure, MPa (22.12 as a single)
inline constexpr double I1 = 4.260321148;
inline constexpr double b = 0.7633333333;
inline constexpr double B11 = 0.06670375918;    // X^13
inline constexpr double B12 = 1.388983801;      // X^3
inline constexpr double B21 = 0.08390104328;    // X^18
inline constexpr double B22 = 0.02614670893;    // X^2
inline constexpr double B23 = -0.03373439453;   // X^1
inline constexpr double B31 = 0.4520918904;     // X^18
inline constexpr double B32 = 0.1069036614;     // X^10
inline constexpr double B41 = -0.5975336707;    // X^25
inline constexpr double B42 = -0.08847535804;   // X^14
inline constexpr double B51 = 0.5958051609;     // X^32
inline constexpr double B52 = -0.5159303373;    // X^28
inline constexpr double B53 = 0.2075021122;     // X^24
inline constexpr double B61 = 0.1190610271;     // X^12
inline constexpr double B62 = -0.09867174132;   // X^11
inline constexpr double b61 = 0.4006073948;     // X^14
inline constexpr double B71 = 0.1683998803;     // X^24
inline constexpr double B72 = -0.05809438001;   // X^18
inline constexpr double b71 = 0.08636081627;    // X^19
inline constexpr double B81 = 0.006552390126;   // X^24
inline constexpr double B82 = 0.0005710218649;  // X^14
inline constexpr double b81 = -0.8532322921;    // X^54
inline constexpr double b82 = 0.3460208861;     // X^27
inline constexpr double B90 = 193.6587558;      // X^0
inline constexpr double B91 = -1388.522425;     // X^1
inline constexpr double B92 = 4126.607219;      // X^2
inline constexpr double B93 = -6508.211677;     // X^3
inline constexpr double B94 = 5745.984054;      // X^4
inline constexpr double B95 = -2693.088365;     // X^5
inline constexpr double B96 = 523.5718623;      // X^6
inline constexpr double L0 = 15.74373327;       ///< boundary line βL = L0 + L1·θ + L2·θ²
inline constexpr double L1 = -34.17061978;
inline constexpr double L2 = 19.31380707;
inline constexpr double vc = 0.00317;              ///< critical volume, m³/kg
inline constexpr float boundary_exponent = 10.0f;  ///< power of β/βL
}  // namespace region2

/// Specific volume v2 (m³/kg) of saturated steam at T (°C) and P_MPa.
/// Any T and P_MPa are evaluated; infinities and NaN pass without a report.
/// If β/βL narrows to 0 (logarithm) or its tenth power overflows
/// (exponential), v2 is not written, and the failure goes to math_failed
/// (checked_math.h): in the program the run ends with the math-failure
/// report; in the library's build MathFailed is thrown, and the library's
/// call returns its status.
void saturated_vapour_volume(const float& T, const float& P_MPa, float& v2);

}  // namespace props
