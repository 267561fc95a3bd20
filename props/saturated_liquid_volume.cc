#include "props/saturated_liquid_volume.h"

#include "props/checked_math.h"
#include "props/narrowed.h"

namespace props {

using namespace subregion1;

namespace {

// Widens a stored single for an operation in double precision.
constexpr double wide(float x) { return static_cast<double>(x); }

}  // namespace

void saturated_liquid_volume(LiquidVolumeState& state, const float& T, const float& P_MPa, float& v1) {
  // θ = narrowed((T + T0) / Tc)
  const float theta = narrowed((wide(T) + wide(T0)) / wide(Tc));
  // β = narrowed(P_MPa / pc)
  const float beta = narrowed(wide(P_MPa) / wide(pc));

  // β2 = narrowed(β·β); β3 = narrowed(β2·β)
  const float beta2 = narrowed(wide(beta) * wide(beta));
  const float beta3 = narrowed(wide(beta2) * wide(beta));

  // θ2 = narrowed(θ·θ)
  const float theta2 = narrowed(wide(theta) * wide(theta));
  // θ6 = narrowed((θ2·θ2)·θ2)
  const float theta6 = narrowed((wide(theta2) * wide(theta2)) * wide(theta2));
  // θ11 = narrowed(((θ2·θ6)·θ2)·θ)
  const float theta11 = narrowed(((wide(theta2) * wide(theta6)) * wide(theta2)) * wide(theta));
  // θ18 = narrowed((θ6·θ6)·θ6)
  const float theta18 = narrowed((wide(theta6) * wide(theta6)) * wide(theta6));
  // θ19 = narrowed(θ·θ18); θ20 = narrowed(θ·θ19)
  const float theta19 = narrowed(wide(theta) * wide(theta18));
  const float theta20 = narrowed(wide(theta) * wide(theta19));

  // d = |narrowed(a6 − θ)|; d10 = narrowed(exp(10·ln d)), or 0 when d is 0
  // (no logarithm of 0 is taken: at the θ equal to a6 the term vanishes).
  float d = narrowed(wide(a6) - wide(theta));
  if (d < 0.0f) {
    d = -d;
  }
  float d10 = 0.0f;
  if (d > 0.0f) {
    d10 = narrowed(checked_exp(10.0 * checked_log(wide(d))));
  }

  // q = narrowed(exp(4·ln(β + a10))), that is (a10 + β)⁴
  const float q = narrowed(checked_exp(4.0 * checked_log(wide(beta) + wide(a10))));

  // Y = narrowed((1 − a1·θ2) − a2/θ6)
  const float Y = narrowed((1.0 - wide(a1) * wide(theta2)) - wide(a2) / wide(theta6));

  // S = 2a5·β + ((a3·Y)·Y − 2a4·θ), kept in double
  const double S = wide(two_a5) * wide(beta) + ((wide(a3) * wide(Y)) * wide(Y) - wide(two_a4) * wide(theta));

  // Z = narrowed(√S + Y) when S ≥ 1e-6, otherwise the retained Z
  float Z = state.retained_z;
  if (!(S < radicand_threshold)) {
    Z = narrowed(checked_sqrt(S) + wide(Y));
  }

  // F = exp(ln Z · (−5/17)) · (A11·a5)
  const double F = checked_exp(checked_log(wide(Z)) * wide(minus_5_over_17)) * wide(A11_a5);

  // B = (((θ·A13 − (−A12)) + A14·θ2) + A15·d10) + A16/(θ19 + a7)
  const double B = (((wide(theta) * wide(A13) - wide(minus_A12)) + wide(A14) * wide(theta2)) + wide(A15) * wide(d10)) +
                   wide(A16) / (wide(theta19) + wide(a7));

  // G = −[((A17 + 2A18·β) + 3A19·β2) · (1/(θ11 + a8))]
  const double G = -(((wide(A17) + wide(two_A18) * wide(beta)) + wide(three_A19) * wide(beta2)) *
                     (1.0 / (wide(theta11) + wide(a8))));

  // H = −[(a11 − 3/q) · ((A20·θ18)·(θ2 + a9))]
  const double H = -((wide(a11) - 3.0 / wide(q)) * ((wide(A20) * wide(theta18)) * (wide(theta2) + wide(a9))));

  // I = ((a12 − θ)·3A21)·β2 + ((A22/θ20)·4)·β3
  const double I =
      ((wide(a12) - wide(theta)) * wide(three_A21)) * wide(beta2) + ((wide(A22) / wide(theta20)) * 4.0) * wide(beta3);

  // χ = (((F + B) + G) + H) + I
  const double chi = (((F + B) + G) + H) + I;
  // v1 = narrowed(χ·vc)
  const float volume = narrowed(chi * wide(vc));

  state.retained_z = Z;
  v1 = volume;
}

}  // namespace props
