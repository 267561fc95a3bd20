// The check of a reduced Gibbs function's hand-derived derivatives against
// differences of the function itself, both evaluated in __float128.
#pragma once

#include <gtest/gtest.h>

#include "props/reduced_gibbs.h"
#include "tests/props/quad_math.h"

namespace props_test {

/// The derivative of f at x by the fourth-order central difference
/// (8·(f(x+h) − f(x−h)) − (f(x+2h) − f(x−2h)))/(12h), whose truncation error
/// is h⁴·f⁽⁵⁾/30, with h = 1e-7·x; the rounding error of __float128 adds
/// about 1e-34/1e-7 of the function's magnitude. At the points of the
/// tests the two differ from the derivative by at most 6e-22 of its scale.
template <typename F>
Quad central_difference(F&& f, Quad x) {
  const Quad h = x * Quad(1e-7);
  const Quad near = f(x + h) - f(x - h);
  const Quad far = f(x + Quad(2) * h) - f(x - Quad(2) * h);
  return (Quad(8) * near - far) / (Quad(12) * h);
}

/// ζθ and ζβ of `gibbs` at (θ, β) agree with the differences of ζ within
/// 1e-20 of the largest magnitude among ζ, the derivative and 1: far below
/// the contribution of any term at the tests' points (the liquid's smallest,
/// A22·θ⁻²⁰·β⁴, adds more than 1e-12 to ζθ where β is above 1). Where the
/// function has no value near the point the differences are NaN and the
/// check fails.
template <typename Gibbs>
void expect_derivatives_match_differences(Gibbs&& gibbs, Quad theta, Quad beta) {
  const props::ReducedGibbs<Quad> at = gibbs(theta, beta);
  const Quad by_theta = central_difference([&](Quad t) { return gibbs(t, beta).zeta; }, theta);
  const Quad by_beta = central_difference([&](Quad b) { return gibbs(theta, b).zeta; }, beta);
  const auto scale = [&](Quad derivative) {
    Quad largest = 1;
    for (const Quad x : {at.zeta, derivative}) {
      const Quad magnitude = x < 0 ? -x : x;
      if (magnitude > largest) largest = magnitude;
    }
    return largest;
  };
  const Quad tolerance = Quad(1e-20);
  const Quad theta_error = (at.zeta_theta - by_theta) / scale(at.zeta_theta);
  const Quad beta_error = (at.zeta_beta - by_beta) / scale(at.zeta_beta);
  EXPECT_LE(static_cast<double>(theta_error < 0 ? -theta_error : theta_error), static_cast<double>(tolerance))
      << "ζθ " << static_cast<double>(at.zeta_theta) << " where the differences give " << static_cast<double>(by_theta);
  EXPECT_LE(static_cast<double>(beta_error < 0 ? -beta_error : beta_error), static_cast<double>(tolerance))
      << "ζβ " << static_cast<double>(at.zeta_beta) << " where the differences give " << static_cast<double>(by_beta);
}

}  // namespace props_test
