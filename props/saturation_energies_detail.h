// The energy values of a saturation row before their rounding to single:
// a template on the number type, so that the tests evaluate the same
// formulas in a wider type as the reference of the double evaluation.
#pragma once

#include "props/liquid_gibbs_function.h"
#include "props/saturated_vapour_volume.h"
#include "props/steam_gibbs_function.h"

namespace props::detail {

/// pc·vc in kJ/kg (pc in kPa), the scale of h and u, and pc·vc/Tc in
/// kJ/(kg·K), the scale of s, each formed in double from the stored pc, vc
/// and Tc. pc·1000 is exact.
inline constexpr double pc_vc = (region2::pc * 1000.0) * region2::vc;
inline constexpr double pc_vc_per_Tc = pc_vc / region2::Tc;

/// The seven values in Real, unrounded.
template <typename Real>
struct SaturationEnergiesOf {
  Real h1, h2, hfg, s1, s2, u1, u2;
};

/// h, s, u of both phases at T (°C) and P_MPa: θ = (T + T0)/Tc,
/// β = P_MPa/pc, h = pc·vc·(ζ − θ·ζθ), s = −(pc·vc/Tc)·ζθ, and
/// u = h − p·v with p in kPa and v = vc·ζβ.
template <typename Real, typename Math>
SaturationEnergiesOf<Real> saturation_energies_of(const Real T, const Real P_MPa) {
  const Real theta = (T + Real(static_cast<double>(region2::T0))) / Real(region2::Tc);
  const Real beta = P_MPa / Real(region2::pc);
  const Real p_kPa = P_MPa * Real(1000);
  const Real scale = Real(pc_vc);
  const Real entropy_scale = Real(pc_vc_per_Tc);

  const ReducedGibbs<Real> liquid = liquid_gibbs_function<Real, Math>(theta, beta);
  const ReducedGibbs<Real> steam = steam_gibbs_function<Real, Math>(theta, beta);

  const Real h1 = scale * (liquid.zeta - theta * liquid.zeta_theta);
  const Real h2 = scale * (steam.zeta - theta * steam.zeta_theta);
  const Real v1 = Real(region2::vc) * liquid.zeta_beta;
  const Real v2 = Real(region2::vc) * steam.zeta_beta;
  return {
      h1,
      h2,
      h2 - h1,
      -(entropy_scale * liquid.zeta_theta),
      -(entropy_scale * steam.zeta_theta),
      h1 - p_kPa * v1,
      h2 - p_kPa * v2,
  };
}

}  // namespace props::detail
