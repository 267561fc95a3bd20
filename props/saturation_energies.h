// Specific enthalpy, entropy and internal energy of saturated liquid and
// steam from the IFC-67 Gibbs functions of subregion 1 and region 2.
#pragma once

namespace props {

/// The energy values of one saturation row. Enthalpies and internal
/// energies in kJ/kg, entropies in kJ/(kg·K); the reference state is u1 = 0
/// and s1 = 0 of the liquid at 0.01 °C and 611.2 Pa.
struct SaturationEnergies {
  float h1;   ///< enthalpy of the saturated liquid
  float h2;   ///< enthalpy of the saturated steam
  float hfg;  ///< h2 − h1, the enthalpy of evaporation
  float s1;   ///< entropy of the saturated liquid
  float s2;   ///< entropy of the saturated steam
  float u1;   ///< internal energy of the saturated liquid, h1 − p·v1
  float u2;   ///< internal energy of the saturated steam, h2 − p·v2
};

/// The energy values at T (°C) and P_MPa, the saturation pressure of T as
/// props::saturation_pressure gives it. The whole evaluation is in double,
/// hfg formed from the unrounded h1 and h2, and each value is rounded to
/// single once: it is the single nearest to the value of its formula at T
/// and P_MPa except within a few hundredths of a unit of a midpoint between
/// two singles, and near 0 (h1, s1 and u1 at 0.01 °C), where the double's
/// error of about 1e-10 remains. Any T and P_MPa are evaluated and no math function is reported:
/// where the liquid's function has no real value (on the saturation line
/// from 364.64 to 406.2 °C and from −93.5 to −80.3 °C, where the radicand
/// of Z or Z itself is negative) h1, s1, u1 and hfg are the positive quiet
/// NaN while the steam's values still come out. Far outside the range of
/// the formulation values may be infinite or NaN.
SaturationEnergies saturation_energies(float T, float P_MPa);

}  // namespace props
