#include "props/saturation_pressure.h"

#include "props/checked_math.h"
#include "props/narrowed.h"

namespace props {

using namespace saturation_line;

void saturation_pressure(const float& T, float& P_bar, float& P_MPa, float& P_kgf) {
  // θ, u = 1 − θ and the narrowed powers of u (saturation_line_powers).
  const auto [theta, u, u2, u3, u4, u5] = saturation_line_powers(T);

  // N = (((k1·u + k2·u2) + k3·u3) + k4·u4) + k5·u5
  const double N =
      (((k1 * u + k2 * static_cast<double>(u2)) + k3 * static_cast<double>(u3)) + k4 * static_cast<double>(u4)) +
      k5 * static_cast<double>(u5);
  // D = ((1 + k6·u) + k7·u2) · θ
  const double D = ((1.0 + k6 * u) + k7 * static_cast<double>(u2)) * theta;

  // ln β = N / D − u / (k8·u2 + k9)
  const double ln_beta = N / D - u / (k8 * static_cast<double>(u2) + k9);

  // p = exp(ln β) · pc, in bar
  const double p = checked_exp(ln_beta) * pc;

  // P_bar = narrowed(p)
  const float bar = narrowed(p);
  // P_MPa = narrowed(p · 0.1)
  const float mpa = narrowed(p * static_cast<double>(MPa_per_bar));
  // P_kgf = narrowed((p / 0.980665) · 10000)
  const float kgf = narrowed((p / static_cast<double>(bar_per_kgf_per_cm2)) * static_cast<double>(cm2_per_m2));

  P_bar = bar;
  P_MPa = mpa;
  P_kgf = kgf;
}

}  // namespace props
