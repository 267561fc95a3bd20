#include "props/saturation_line_inverse.h"

#include <array>

#include "props/correctly_rounded_log.h"
#include "props/saturation_pressure.h"

namespace props {
namespace {

using namespace saturation_line;

// ln β and its derivative by u, with u = 1 − θ, in double and without any
// rounding to single: N = k1·u + … + k5·u⁵, D = (1 + k6·u + k7·u²)·θ,
// ln β = N/D − u/(k8·u² + k9).
struct LnBeta {
  double value;
  double by_u;
};

constexpr LnBeta ln_beta_at(double u) {
  const double theta = 1.0 - u;
  const double N = ((((k5 * u + k4) * u + k3) * u + k2) * u + k1) * u;
  const double N_by_u = (((5.0 * k5 * u + 4.0 * k4) * u + 3.0 * k3) * u + 2.0 * k2) * u + k1;
  const double A = (k7 * u + k6) * u + 1.0;
  const double A_by_u = 2.0 * k7 * u + k6;
  const double D = A * theta;
  const double D_by_u = A_by_u * theta - A;
  const double E = k8 * u * u + k9;
  const double E_by_u = 2.0 * k8 * u;
  return {N / D - u / E, (N_by_u * D - N * D_by_u) / (D * D) - (E - u * E_by_u) / (E * E)};
}

// The table's nodes lie every 1/16 in ln β from 0 (the critical point)
// down past the triple point's −10.49; at each, u and du/dx, x being the
// position in the table, −ln β·16.
constexpr double nodes_per_ln_beta = 16.0;
constexpr int node_count = 171;

struct Node {
  double u;
  double u_by_x;
};

// Each node's u by Newton's method on ln β, from the node before it; the
// steps end where they no longer move u, or after a few more than
// quadratic convergence needs from a neighbouring node.
constexpr std::array<Node, node_count> nodes_of_the_line() {
  std::array<Node, node_count> nodes{};
  double u = 0.0;  // ln β is 0 at u = 0
  for (int k = 0; k < node_count; ++k) {
    const double ln_beta = -double(k) / nodes_per_ln_beta;
    for (int step = 0; step < 12; ++step) {
      const LnBeta f = ln_beta_at(u);
      const double next = u - (f.value - ln_beta) / f.by_u;
      if (next == u) break;
      u = next;
    }
    nodes[k] = {u, -1.0 / (ln_beta_at(u).by_u * nodes_per_ln_beta)};
  }
  return nodes;
}

constexpr std::array<Node, node_count> nodes = nodes_of_the_line();

// The pressure in MPa at which β is 1: pc in bar times the routine's 0.1.
constexpr double pc_MPa = pc * static_cast<double>(MPa_per_bar);

}  // namespace

// u between two nodes by the cubic through their values and slopes
// (Hermite's), then T = Tc·(1 − u) − T0.
double approximate_saturation_temperature(double p_MPa) {
  const double x = -correctly_rounded_log(p_MPa / pc_MPa) * nodes_per_ln_beta;
  if (x <= 0.0) return static_cast<double>(Tc) - static_cast<double>(T0);  // at or above the critical pressure
  int k = 0;
  double t = 0.0;
  if (!(x < double(node_count - 1))) {
    k = node_count - 2;  // below the table, or NaN
    t = 1.0;
  } else {
    k = static_cast<int>(x);
    t = x - double(k);
  }
  const Node& a = nodes[k];
  const Node& b = nodes[k + 1];
  const double s = 1.0 - t;
  double u = (s * s * (1.0 + 2.0 * t)) * a.u + (s * s * t) * a.u_by_x + (t * t * (3.0 - 2.0 * t)) * b.u -
             (t * t * s) * b.u_by_x;
  // Next to the critical point u/(k8·u² + k9) rises to its peak of 6.4e-6
  // at u = 7.7e-5 and falls again, which no cubic over the first interval
  // follows: two steps of Newton's method there.
  if (k == 0) {
    const double ln_beta = -x / nodes_per_ln_beta;
    for (int step = 0; step < 2; ++step) {
      const LnBeta f = ln_beta_at(u);
      u -= (f.value - ln_beta) / f.by_u;
    }
  }
  return static_cast<double>(Tc) * (1.0 - u) - static_cast<double>(T0);
}

}  // namespace props
