#include "props/saturation_energies.h"

#include <cmath>
#include <limits>

#include "props/correctly_rounded_math.h"
#include "props/narrowed.h"
#include "props/saturation_energies_detail.h"

namespace props {

namespace {

// x rounded once to single; every NaN becomes the one positive quiet NaN,
// so that a value without meaning looks the same whichever operation met it
// (a negation, as in s = −(pc·vc/Tc)·ζθ, would flip its sign).
float rounded(double x) { return std::isnan(x) ? std::numeric_limits<float>::quiet_NaN() : narrowed(x); }

}  // namespace

SaturationEnergies saturation_energies(float T, float P_MPa) {
  const detail::SaturationEnergiesOf<double> e =
      detail::saturation_energies_of<double, CorrectlyRoundedMath>(static_cast<double>(T), static_cast<double>(P_MPa));
  return {rounded(e.h1), rounded(e.h2), rounded(e.hfg), rounded(e.s1), rounded(e.s2), rounded(e.u1), rounded(e.u2)};
}

}  // namespace props
