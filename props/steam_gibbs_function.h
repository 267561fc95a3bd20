// The reduced Gibbs function of steam, IFC-67 region 2, with its
// derivatives by θ and β: a template on the number type, evaluated in
// double by the energy values and in a wider type by their tests. The
// terms and powers of X are those of the steam volume's equation.
#pragma once

#include "props/reduced_gibbs.h"
#include "props/saturated_vapour_volume.h"

namespace props {

/// The region 2 coefficients of the terms of θ alone, each the double
/// nearest to its published decimal; the others are props::region2's.
namespace steam_gibbs {
inline constexpr double B0 = 16.83599274;
inline constexpr double B01 = 28.56067796;    // θ^0
inline constexpr double B02 = -54.38923329;   // θ^1
inline constexpr double B03 = 0.4330662834;   // θ^2
inline constexpr double B04 = -0.6547711697;  // θ^3
inline constexpr double B05 = 0.08565182058;  // θ^4
}  // namespace steam_gibbs

/// ζ2(θ, β) of region 2 and its derivatives, every operation in Real.
/// Math supplies exp and log for Real. β = 0 and other values outside the
/// region give infinities or NaN, never a report.
template <typename Real, typename Math>
ReducedGibbs<Real> steam_gibbs_function(const Real theta, const Real beta) {
  using namespace region2;
  using namespace steam_gibbs;
  const Real one = 1;

  // X = exp(b·(1 − θ)), dX/dθ = −b·X: each X^z gives −b·z·X^z.
  const Real X = Math::exp(Real(b) * (one - theta));
  const Real X2 = X * X;
  const Real X3 = X * X2;
  const Real X4 = X * X3;
  const Real X5 = X * X4;
  const Real X6 = X * X5;
  const Real X10 = X4 * X6;
  const Real X11 = X * X10;
  const Real X12 = X * X11;
  const Real X13 = X * X12;
  const Real X14 = X * X13;
  const Real X18 = X4 * X14;
  const Real X19 = X * X18;
  const Real X24 = X5 * X19;
  const Real X25 = X * X24;
  const Real X27 = X2 * X25;
  const Real X28 = X * X27;
  const Real X32 = X4 * X28;
  const Real X54 = (X25 * X25) * X4;
  const Real minus_b = -Real(b);

  // Powers of β.
  const Real beta2 = beta * beta;
  const Real beta3 = beta * beta2;
  const Real beta4 = beta * beta3;
  const Real beta5 = beta * beta4;

  // B0·θ(1 − ln θ) + I1·θ·ln β + Σ B0ν·θ^(ν−1).
  const Real theta2 = theta * theta;
  const Real theta3 = theta2 * theta;
  const Real theta4 = theta3 * theta;
  const Real ln_theta = Math::log(theta);
  const Real ln_beta = Math::log(beta);
  const Real base =
      ((Real(B0) * (theta * (one - ln_theta)) + (Real(I1) * theta) * ln_beta) +
       ((((Real(B01) + Real(B02) * theta) + Real(B03) * theta2) + Real(B04) * theta3) + Real(B05) * theta4));
  const Real base_theta = ((-Real(B0) * ln_theta + Real(I1) * ln_beta) +
                           (((Real(B02) + (Real(2) * Real(B03)) * theta) + (Real(3) * Real(B04)) * theta2) +
                            (Real(4) * Real(B05)) * theta3));
  const Real base_beta = (Real(I1) * theta) / beta;

  // −Σ(μ=1..5) β^μ·Σν Bμν·X^z: each inner sum c and its θ-derivative c'.
  const Real c1 = Real(B11) * X13 + Real(B12) * X3;
  const Real c1_theta = minus_b * (Real(13) * Real(B11) * X13 + Real(3) * Real(B12) * X3);
  const Real c2 = (Real(B21) * X18 + Real(B22) * X2) + Real(B23) * X;
  const Real c2_theta = minus_b * ((Real(18) * Real(B21) * X18 + Real(2) * Real(B22) * X2) + Real(B23) * X);
  const Real c3 = Real(B31) * X18 + Real(B32) * X10;
  const Real c3_theta = minus_b * (Real(18) * Real(B31) * X18 + Real(10) * Real(B32) * X10);
  const Real c4 = Real(B41) * X25 + Real(B42) * X14;
  const Real c4_theta = minus_b * (Real(25) * Real(B41) * X25 + Real(14) * Real(B42) * X14);
  const Real c5 = (Real(B51) * X32 + Real(B52) * X28) + Real(B53) * X24;
  const Real c5_theta =
      minus_b * ((Real(32) * Real(B51) * X32 + Real(28) * Real(B52) * X28) + Real(24) * Real(B53) * X24);
  const Real powers = -(((((beta * c1 + beta2 * c2) + beta3 * c3) + beta4 * c4) + beta5 * c5));
  const Real powers_theta =
      -(((((beta * c1_theta + beta2 * c2_theta) + beta3 * c3_theta) + beta4 * c4_theta) + beta5 * c5_theta));
  const Real powers_beta =
      -(((((c1 + (Real(2) * beta) * c2) + (Real(3) * beta2) * c3) + (Real(4) * beta3) * c4) + (Real(5) * beta4) * c5));

  // −Σ(μ=6..8) nμ/(β^(2−μ) + dμ): the quotient's θ-derivative
  // (nμ'·D − nμ·dμ')/D² and β-derivative −nμ·(2−μ)·β^(1−μ)/D², negated.
  const Real n6 = Real(B61) * X12 + Real(B62) * X11;
  const Real n6_theta = minus_b * (Real(12) * Real(B61) * X12 + Real(11) * Real(B62) * X11);
  const Real d6_theta = minus_b * (Real(14) * Real(b61) * X14);
  const Real D6 = one / beta4 + Real(b61) * X14;
  const Real n7 = Real(B71) * X24 + Real(B72) * X18;
  const Real n7_theta = minus_b * (Real(24) * Real(B71) * X24 + Real(18) * Real(B72) * X18);
  const Real d7_theta = minus_b * (Real(19) * Real(b71) * X19);
  const Real D7 = one / beta5 + Real(b71) * X19;
  const Real n8 = Real(B81) * X24 + Real(B82) * X14;
  const Real n8_theta = minus_b * (Real(24) * Real(B81) * X24 + Real(14) * Real(B82) * X14);
  const Real d8_theta = minus_b * (Real(54) * Real(b81) * X54 + Real(27) * Real(b82) * X27);
  const Real D8 = one / (beta5 * beta) + (Real(b81) * X54 + Real(b82) * X27);
  const Real quotients = -((n6 / D6 + n7 / D7) + n8 / D8);
  const Real quotients_theta =
      -(((n6_theta * D6 - n6 * d6_theta) / (D6 * D6) + (n7_theta * D7 - n7 * d7_theta) / (D7 * D7)) +
        (n8_theta * D8 - n8 * d8_theta) / (D8 * D8));
  // D6 by β is −4·β⁻⁵, D7 −5·β⁻⁶, D8 −6·β⁻⁷.
  const Real quotients_beta = -((((Real(4) / beta5) * n6) / (D6 * D6) + ((Real(5) / (beta5 * beta)) * n7) / (D7 * D7)) +
                                ((Real(6) / (beta5 * beta2)) * n8) / (D8 * D8));

  // β·(β/βL)^10·Σ B9ν·X^ν with βL = L0 + L1·θ + L2·θ², the tenth power by
  // products: by β 11·(β/βL)^10·Q, by θ β·(β/βL)^10·(Q' − 10·Q·βL'/βL).
  const Real beta_L = (Real(L0) + Real(L1) * theta) + Real(L2) * theta2;
  const Real beta_L_theta = Real(L1) + (Real(2) * Real(L2)) * theta;
  const Real r = beta / beta_L;
  const Real r2 = r * r;
  const Real r4 = r2 * r2;
  const Real r8 = r4 * r4;
  const Real r10 = r8 * r2;
  const Real Q =
      (((((Real(B90) + Real(B91) * X) + Real(B92) * X2) + Real(B93) * X3) + Real(B94) * X4) + Real(B95) * X5) +
      Real(B96) * X6;
  const Real Q_theta =
      minus_b * (((((Real(B91) * X + Real(2) * Real(B92) * X2) + Real(3) * Real(B93) * X3) + Real(4) * Real(B94) * X4) +
                  Real(5) * Real(B95) * X5) +
                 Real(6) * Real(B96) * X6);
  const Real boundary = (beta * r10) * Q;
  const Real boundary_theta = (beta * r10) * (Q_theta - ((Real(10) * Q) * beta_L_theta) / beta_L);
  const Real boundary_beta = (Real(11) * r10) * Q;

  return {
      ((base + powers) + quotients) + boundary,
      ((base_theta + powers_theta) + quotients_theta) + boundary_theta,
      ((base_beta + powers_beta) + quotients_beta) + boundary_beta,
  };
}

}  // namespace props
