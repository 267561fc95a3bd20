// The reduced Gibbs function of liquid water, IFC-67 subregion 1, with its
// derivatives by θ and β: a template on the number type, evaluated in
// double by the energy values and in a wider type by their tests.
#pragma once

#include "props/reduced_gibbs.h"

namespace props {

/// The subregion 1 coefficients as published, each the double nearest to
/// its decimal. The volume routine holds singles and folded products of
/// some of them instead (props::subregion1).
namespace liquid_gibbs {
inline constexpr double a1 = 0.8438375405;
inline constexpr double a2 = 5.362162162e-4;
inline constexpr double a3 = 1.72;
inline constexpr double a4 = 0.07342278489;
inline constexpr double a5 = 0.0497585887;
inline constexpr double a6 = 0.65371543;
inline constexpr double a7 = 1.15e-6;
inline constexpr double a8 = 1.5108e-5;
inline constexpr double a9 = 0.14188;
inline constexpr double a10 = 7.002753165;
inline constexpr double a11 = 2.995284926e-4;
inline constexpr double a12 = 0.204;
inline constexpr double A0 = 6.824687741e3;
inline constexpr double A1 = -5.422063673e2;   // θ^0
inline constexpr double A2 = -2.096666205e4;   // θ^1
inline constexpr double A3 = 3.941286787e4;    // θ^2
inline constexpr double A4 = -6.733277739e4;   // θ^3
inline constexpr double A5 = 9.902381028e4;    // θ^4
inline constexpr double A6 = -1.093911774e5;   // θ^5
inline constexpr double A7 = 8.590841667e4;    // θ^6
inline constexpr double A8 = -4.511168742e4;   // θ^7
inline constexpr double A9 = 1.418138926e4;    // θ^8
inline constexpr double A10 = -2.017271113e3;  // θ^9
inline constexpr double A11 = 7.982692717;
inline constexpr double A12 = -2.616571843e-2;
inline constexpr double A13 = 1.522411790e-3;
inline constexpr double A14 = 2.284279054e-2;
inline constexpr double A15 = 2.421647003e2;
inline constexpr double A16 = 1.269716088e-10;
inline constexpr double A17 = 2.074838328e-7;
inline constexpr double A18 = 2.174020350e-8;
inline constexpr double A19 = 1.105710498e-9;
inline constexpr double A20 = 1.293441934e1;
inline constexpr double A21 = 1.308119072e-5;
inline constexpr double A22 = 6.047626338e-14;
}  // namespace liquid_gibbs

/// ζ1(θ, β) of subregion 1 and its derivatives, every operation in Real.
/// Math supplies exp, log, sqrt and quiet_nan for Real. Where the radicand
/// a3·Y² − 2a4·θ + 2a5·β of Z is negative (or NaN) ζ1 has no real value
/// and all three are NaN; no square root of a negative value is taken.
template <typename Real, typename Math>
ReducedGibbs<Real> liquid_gibbs_function(const Real theta, const Real beta) {
  using namespace liquid_gibbs;
  const Real one = 1;

  // Powers of θ, one product each; the negative ones through a quotient.
  const Real theta2 = theta * theta;
  const Real theta3 = theta2 * theta;
  const Real theta4 = theta3 * theta;
  const Real theta5 = theta4 * theta;
  const Real theta6 = theta5 * theta;
  const Real theta7 = theta6 * theta;
  const Real theta8 = theta7 * theta;
  const Real theta9 = theta8 * theta;
  const Real theta10 = theta9 * theta;
  const Real theta11 = theta10 * theta;
  const Real theta17 = theta11 * theta6;
  const Real theta18 = theta17 * theta;
  const Real theta19 = theta18 * theta;
  const Real theta20 = theta19 * theta;
  const Real theta21 = theta20 * theta;

  // Powers of β.
  const Real beta2 = beta * beta;
  const Real beta3 = beta2 * beta;
  const Real beta4 = beta3 * beta;

  // Y = 1 − a1·θ² − a2·θ⁻⁶ and its derivative Y' = −2a1·θ + 6a2·θ⁻⁷.
  const Real Y = (one - Real(a1) * theta2) - Real(a2) / theta6;
  const Real dY = (Real(6) * Real(a2)) / theta7 - (Real(2) * Real(a1)) * theta;

  // S = a3·Y² − 2a4·θ + 2a5·β, the radicand of Z.
  const Real S = ((Real(a3) * Y) * Y - (Real(2) * Real(a4)) * theta) + (Real(2) * Real(a5)) * beta;
  if (!(S >= Real(0))) {
    const Real nan = Math::quiet_nan();
    return {nan, nan, nan};
  }
  const Real root_S = Math::sqrt(S);
  // Z = Y + √S; Z^(12/17) through its logarithm, Z^(−5/17) = Z^(12/17)/Z.
  const Real Z = Y + root_S;
  const Real Z_12_17 = Math::exp((Real(12) / Real(17)) * Math::log(Z));
  const Real Z_minus_5_17 = Z_12_17 / Z;

  // The terms of θ alone: A0·θ(1 − ln θ) + Σ Aν·θ^(ν−1).
  const Real ln_theta = Math::log(theta);
  const Real base =
      Real(A0) * (theta * (one - ln_theta)) +
      (((((((((Real(A1) + Real(A2) * theta) + Real(A3) * theta2) + Real(A4) * theta3) + Real(A5) * theta4) +
           Real(A6) * theta5) +
          Real(A7) * theta6) +
         Real(A8) * theta7) +
        Real(A9) * theta8) +
       Real(A10) * theta9);
  const Real base_theta =
      -Real(A0) * ln_theta +
      ((((((((Real(A2) + Real(2) * Real(A3) * theta) + Real(3) * Real(A4) * theta2) + Real(4) * Real(A5) * theta3) +
           Real(5) * Real(A6) * theta4) +
          Real(6) * Real(A7) * theta5) +
         Real(7) * Real(A8) * theta6) +
        Real(8) * Real(A9) * theta7) +
       Real(9) * Real(A10) * theta8);

  // A11·Z^(12/17)·((17/29)·Z − (17/12)·Y). Its derivative by Z is
  // Z^(−5/17)·√S, by Y with Z held −(17/12)·Z^(12/17); Z' by θ is
  // Y' + (a3·Y·Y' − a4)/√S, so that the product by Z needs no division by
  // √S. By β, Z' = a5/√S.
  const Real z_term = Real(A11) * (Z_12_17 * ((Real(17) / Real(29)) * Z - (Real(17) / Real(12)) * Y));
  const Real z_term_theta = Real(A11) * (Z_minus_5_17 * ((root_S * dY + (Real(a3) * Y) * dY) - Real(a4)) -
                                         ((Real(17) / Real(12)) * Z_12_17) * dY);
  const Real z_term_beta = (Real(A11) * Real(a5)) * Z_minus_5_17;

  // (A12 + A13·θ + A14·θ² + A15·(a6 − θ)^10 + A16/(a7 + θ^19))·β, the
  // powers of a6 − θ by products so that they keep their sign.
  const Real d = Real(a6) - theta;
  const Real d2 = d * d;
  const Real d4 = d2 * d2;
  const Real d8 = d4 * d4;
  const Real d9 = d8 * d;
  const Real d10 = d9 * d;
  const Real w16 = Real(a7) + theta19;
  const Real linear = (((Real(A12) + Real(A13) * theta) + Real(A14) * theta2) + Real(A15) * d10) + Real(A16) / w16;
  const Real linear_theta = ((Real(A13) + (Real(2) * Real(A14)) * theta) - (Real(10) * Real(A15)) * d9) -
                            ((Real(19) * Real(A16)) * theta18) / (w16 * w16);
  const Real linear_term = linear * beta;
  const Real linear_term_theta = linear_theta * beta;

  // −(A17·β + A18·β² + A19·β³)/(a8 + θ^11).
  const Real w17 = Real(a8) + theta11;
  const Real n17 = (Real(A17) * beta + Real(A18) * beta2) + Real(A19) * beta3;
  const Real g_term = -(n17 / w17);
  const Real g_term_theta = (n17 * (Real(11) * theta10)) / (w17 * w17);
  const Real g_term_beta = -(((Real(A17) + (Real(2) * Real(A18)) * beta) + (Real(3) * Real(A19)) * beta2) / w17);

  // −A20·θ^18·(a9 + θ²)·((a10 + β)^−3 + a11·β).
  const Real p = Real(a10) + beta;
  const Real p3 = (p * p) * p;
  const Real c20 = one / p3 + Real(a11) * beta;
  const Real c20_beta = Real(a11) - Real(3) / (p3 * p);
  const Real t20 = (Real(A20) * theta18) * (Real(a9) + theta2);
  const Real t20_theta = Real(A20) * ((Real(18) * theta17) * (Real(a9) + theta2) + Real(2) * theta19);
  const Real h_term = -(t20 * c20);
  const Real h_term_theta = -(t20_theta * c20);
  const Real h_term_beta = -(t20 * c20_beta);

  // A21·(a12 − θ)·β³ + A22·θ^−20·β⁴.
  const Real i_term = (Real(A21) * (Real(a12) - theta)) * beta3 + (Real(A22) / theta20) * beta4;
  const Real i_term_theta = -(Real(A21) * beta3) - ((Real(20) * Real(A22)) / theta21) * beta4;
  const Real i_term_beta =
      ((Real(3) * Real(A21)) * (Real(a12) - theta)) * beta2 + ((Real(4) * Real(A22)) / theta20) * beta3;

  return {
      (((((base + z_term) + linear_term) + g_term) + h_term) + i_term),
      (((((base_theta + z_term_theta) + linear_term_theta) + g_term_theta) + h_term_theta) + i_term_theta),
      ((((z_term_beta + linear) + g_term_beta) + h_term_beta) + i_term_beta),
  };
}

}  // namespace props
