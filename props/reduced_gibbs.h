// The reduced Gibbs function of one phase with its two first partial
// derivatives, the quantities from which the energy values are formed.
#pragma once

namespace props {

/// ζ(θ, β) and ∂ζ/∂θ, ∂ζ/∂β at one reduced temperature θ and reduced
/// pressure β, in the number type of the evaluation.
template <typename Real>
struct ReducedGibbs {
  Real zeta;
  Real zeta_theta;
  Real zeta_beta;
};

}  // namespace props
