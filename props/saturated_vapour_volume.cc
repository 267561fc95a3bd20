#include "props/saturated_vapour_volume.h"

#include "props/checked_math.h"
#include "props/narrowed.h"

namespace props {

using namespace region2;

void saturated_vapour_volume(const float& T, const float& P_MPa, float& v2) {
  // θ = (T + T0) / Tc
  const double theta = (static_cast<double>(T) + static_cast<double>(T0)) / Tc;
  // β = P_MPa / pc
  const double beta = static_cast<double>(P_MPa) / pc;
  // R = (θ·I1) / β
  const double R = (theta * I1) / beta;
  // X = exp((1 − θ)·b)
  const double X = checked_exp((1.0 - theta) * b);

  // Powers of X, one product each.
  const double X2 = X * X;
  const double X3 = X * X2;
  const double X4 = X * X3;
  const double X5 = X * X4;
  const double X6 = X * X5;
  const double X10 = X4 * X6;
  const double X11 = X * X10;
  const double X12 = X * X11;
  const double X13 = X * X12;
  const double X14 = X * X13;
  const double X18 = X4 * X14;
  const double X19 = X * X18;
  const double X24 = X5 * X19;
  const double X25 = X * X24;
  const double X27 = X2 * X25;
  const double X28 = X * X27;
  const double X32 = X4 * X28;
  const double X54 = (X25 * X25) * X4;

  // Powers of β.
  const double beta2 = beta * beta;
  const double beta3 = beta * beta2;
  const double beta4 = beta * beta3;

  // T1 = B11·X13 + B12·X3
  const double T1 = B11 * X13 + B12 * X3;
  // T2 = ((B21·X18 + B22·X2) + B23·X) · (2·β)
  const double T2 = ((B21 * X18 + B22 * X2) + B23 * X) * (2.0 * beta);
  // T3 = (B31·X18 + B32·X10) · (3·β2)
  const double T3 = (B31 * X18 + B32 * X10) * (3.0 * beta2);
  // T4 = (B41·X25 + B42·X14) · (4·β3)
  const double T4 = (B41 * X25 + B42 * X14) * (4.0 * beta3);
  // T5 = ((B51·X32 + B52·X28) + B53·X24) · (5·β4)
  const double T5 = ((B51 * X32 + B52 * X28) + B53 * X24) * (5.0 * beta4);
  // Σ15 = (((T1 + T2) + T3) + T4) + T5
  const double sum_1_to_5 = (((T1 + T2) + T3) + T4) + T5;

  // D6 = b61·X14 + 1/β4
  const double D6 = b61 * X14 + 1.0 / beta4;
  // T6 = ((1/(β3·β2))·4·(B61·X12 + B62·X11)) / (D6·D6)
  const double T6 = (((1.0 / (beta3 * beta2)) * 4.0) * (B61 * X12 + B62 * X11)) / (D6 * D6);
  // D7 = b71·X19 + 1/(β3·β2)
  const double D7 = b71 * X19 + 1.0 / (beta3 * beta2);
  // T7 = ((1/(β2·β4))·5·(B71·X24 + B72·X18)) / (D7·D7)
  const double T7 = (((1.0 / (beta2 * beta4)) * 5.0) * (B71 * X24 + B72 * X18)) / (D7 * D7);
  // D8 = (b82·X27 + b81·X54) + 1/(β2·β4)
  const double D8 = (b82 * X27 + b81 * X54) + 1.0 / (beta2 * beta4);
  // T8 = ((1/(β·(β2·β4)))·6·(B81·X24 + B82·X14)) / (D8·D8)
  const double T8 = (((1.0 / (beta * (beta2 * beta4))) * 6.0) * (B81 * X24 + B82 * X14)) / (D8 * D8);
  // Σ68 = (T6 + T7) + T8
  const double sum_6_to_8 = (T6 + T7) + T8;

  // θ2 = narrowed(θ·θ)
  const float theta2 = narrowed(theta * theta);
  // βL = narrowed(θ2·L2 + (θ·L1 + L0))
  const float beta_L = narrowed(static_cast<double>(theta2) * L2 + (theta * L1 + L0));
  // r = narrowed(β / βL)
  const float r = narrowed(beta / static_cast<double>(beta_L));

  // Q = (((((B90 + B91·X) + B92·X2) + B93·X3) + B94·X4) + B95·X5) + B96·X6
  const double Q = (((((B90 + B91 * X) + B92 * X2) + B93 * X3) + B94 * X4) + B95 * X5) + B96 * X6;

  // L = (exp(ln r · 10) · 11) · Q
  const double L =
      (checked_exp(checked_log(static_cast<double>(r)) * static_cast<double>(boundary_exponent)) * 11.0) * Q;

  // χ = ((R − Σ15) − Σ68) + L
  const double chi = ((R - sum_1_to_5) - sum_6_to_8) + L;
  // v2 = narrowed(χ·vc)
  const float volume = narrowed(chi * vc);

  v2 = volume;
}

}  // namespace props
