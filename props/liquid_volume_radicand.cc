#include "props/liquid_volume_radicand.h"

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"

namespace props {

using namespace subregion1;

namespace {

// Widens a stored single for an operation in double precision.
constexpr double wide(float x) { return static_cast<double>(x); }

}  // namespace

// The first steps of saturated_liquid_volume, operation for operation: θ,
// β, θ2, θ6, Y and S.
bool liquid_volume_radicand_reached(const float& T, const float& P_MPa) {
  const float theta = narrowed((wide(T) + wide(T0)) / wide(Tc));
  const float beta = narrowed(wide(P_MPa) / wide(pc));
  const float theta2 = narrowed(wide(theta) * wide(theta));
  const float theta6 = narrowed((wide(theta2) * wide(theta2)) * wide(theta2));
  const float Y = narrowed((1.0 - wide(a1) * wide(theta2)) - wide(a2) / wide(theta6));
  const double S = wide(two_a5) * wide(beta) + ((wide(a3) * wide(Y)) * wide(Y) - wide(two_a4) * wide(theta));
  return !(S < radicand_threshold);
}

}  // namespace props
