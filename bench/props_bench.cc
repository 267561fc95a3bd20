// Cost of one table row: the three property routines in table order and the
// density, over 0 to 370 °C in steps of 10, and the same rows with their
// energy values. Beside it the same equations in plain double precision
// with no roundings to single and the math library's exp and log, to show
// what the fixed roundings and the checked, correctly rounded math
// functions cost; exp and log alone, the program's own beside the math
// library's; and the saturation temperature of a pressure beside the
// saturation pressure at the temperatures it finds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "bench/table_rows.h"
#include "props/correctly_rounded_exp.h"
#include "props/correctly_rounded_log.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_energies.h"
#include "props/saturation_pressure.h"
#include "props/saturation_temperature.h"

namespace {

using bench::first_T;
using bench::last_T;
using bench::rows_per_table;
using bench::step;

// Built twice: as props_bench, with the program's own exp and log, and as
// props_bench_library_exp_log, with the math library's, where it times
// this benchmark alone.
void BM_TableRows(benchmark::State& state) {
  for (auto _ : state) {
    bench::table_rows([](const bench::Row& row) { benchmark::DoNotOptimize(row); });
  }
  state.counters["per_row"] =
      benchmark::Counter(rows_per_table, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableRows);

// The same rows with their enthalpy, entropy and internal energy as well.
void BM_TableRowsWithEnergies(benchmark::State& state) {
  for (auto _ : state) {
    bench::table_rows([](const bench::Row& row) {
      benchmark::DoNotOptimize(row);
      benchmark::DoNotOptimize(props::saturation_energies(row.T, row.P_MPa));
    });
  }
  state.counters["per_row"] =
      benchmark::Counter(rows_per_table, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableRowsWithEnergies);

// ---- The same equations in double precision throughout. ----

// The stored constants, widened; every intermediate stays a double.
constexpr double wide(float x) { return static_cast<double>(x); }

void plain_pressure(double T, double& P_MPa, double& P_kgf) {
  using namespace props::saturation_line;
  const double theta = (T + wide(T0)) / wide(Tc);
  const double u = 1.0 - theta;
  const double u2 = u * u, u3 = u2 * u, u4 = u3 * u, u5 = u4 * u;
  const double N = (((k1 * u + k2 * u2) + k3 * u3) + k4 * u4) + k5 * u5;
  const double D = ((1.0 + k6 * u) + k7 * u2) * theta;
  // At theta = 1, u and N are both 0 while D is 1, so the exponent vanishes and p equals pc.
  const double p = std::exp(N / D - u / (k8 * u2 + k9)) * pc;
  // p is in bar: 1 bar gives 0.1 MPa and, on the next line, about 10197.16 kgf/m².
  P_MPa = p * 0.1;
  P_kgf = (p / 0.980665) * 10000.0;
}

// `retained_z` is both input and output: it carries the root from one row to the next, so the rows
// of a table must be computed in order with the same variable.
double plain_liquid_volume(double& retained_z, double T, double P_MPa) {
  using namespace props::subregion1;
  const double theta = (T + wide(T0)) / wide(Tc);
  const double beta = P_MPa / wide(pc);
  const double beta2 = beta * beta, beta3 = beta2 * beta;
  const double theta2 = theta * theta;
  const double theta6 = (theta2 * theta2) * theta2;
  // The exponents add up: 2 + 6 + 2 + 1 = 11, and below 6 + 6 + 6 = 18.
  const double theta11 = ((theta2 * theta6) * theta2) * theta;
  const double theta18 = (theta6 * theta6) * theta6;
  const double theta19 = theta * theta18;
  const double theta20 = theta * theta19;
  const double d = std::fabs(wide(a6) - theta);
  // The tenth power goes through the logarithm, which has no finite value at 0; there the power is
  // set to 0 directly. The power is even, so taking the absolute value of the difference loses
  // nothing.
  const double d10 = d > 0.0 ? std::exp(10.0 * std::log(d)) : 0.0;
  const double q = std::exp(4.0 * std::log(beta + wide(a10)));
  const double Y = (1.0 - wide(a1) * theta2) - wide(a2) / theta6;
  const double S = wide(two_a5) * beta + ((wide(a3) * Y) * Y - wide(two_a4) * theta);
  // Below the threshold the root is not taken and Z stays that of an earlier row. The negated
  // comparison lets a NaN radicand through to the root, so it shows in the result instead of being
  // hidden by the old Z.
  if (!(S < radicand_threshold)) retained_z = std::sqrt(S) + Y;
  const double Z = retained_z;
  const double F = std::exp(std::log(Z) * wide(minus_5_over_17)) * wide(A11_a5);
  const double B = (((theta * wide(A13) - wide(minus_A12)) + wide(A14) * theta2) + wide(A15) * d10) +
                   wide(A16) / (theta19 + wide(a7));
  const double G = -(((wide(A17) + wide(two_A18) * beta) + wide(three_A19) * beta2) * (1.0 / (theta11 + wide(a8))));
  // q is the fourth power of beta + a10, so 3 / q is three times its inverse fourth power.
  const double H = -((wide(a11) - 3.0 / q) * ((wide(A20) * theta18) * (theta2 + wide(a9))));
  const double I = ((wide(a12) - theta) * wide(three_A21)) * beta2 + ((wide(A22) / theta20) * 4.0) * beta3;
  return ((((F + B) + G) + H) + I) * wide(vc);
}

double plain_vapour_volume(double T, double P_MPa) {
  using namespace props::region2;
  const double theta = (T + wide(T0)) / Tc;
  const double beta = P_MPa / pc;
  const double R = (theta * I1) / beta;
  // X is 1 at theta = 1. Its powers are built by multiplication from ones already found, for
  // example 25 + 25 + 4 = 54, so a single exponential serves them all.
  const double X = std::exp((1.0 - theta) * b);
  const double X2 = X * X, X3 = X * X2, X4 = X * X3, X5 = X * X4, X6 = X * X5;
  const double X10 = X4 * X6, X11 = X * X10, X12 = X * X11, X13 = X * X12, X14 = X * X13;
  const double X18 = X4 * X14, X19 = X * X18, X24 = X5 * X19, X25 = X * X24;
  const double X27 = X2 * X25, X28 = X * X27, X32 = X4 * X28, X54 = (X25 * X25) * X4;
  const double beta2 = beta * beta, beta3 = beta * beta2, beta4 = beta * beta3;
  const double T1 = B11 * X13 + B12 * X3;
  // T1 to T5 carry the factors n * beta^(n-1) for n = 1 to 5, the derivatives of beta^n.
  const double T2 = ((B21 * X18 + B22 * X2) + B23 * X) * (2.0 * beta);
  const double T3 = (B31 * X18 + B32 * X10) * (3.0 * beta2);
  const double T4 = (B41 * X25 + B42 * X14) * (4.0 * beta3);
  const double T5 = ((B51 * X32 + B52 * X28) + B53 * X24) * (5.0 * beta4);
  // T6 to T8 divide by powers of beta, so the pressure must not be zero. D6, D7 and D8 hold beta
  // to the powers -4, -5 and -6, and each is squared in its term.
  const double D6 = b61 * X14 + 1.0 / beta4;
  const double T6 = (((1.0 / (beta3 * beta2)) * 4.0) * (B61 * X12 + B62 * X11)) / (D6 * D6);
  const double D7 = b71 * X19 + 1.0 / (beta3 * beta2);
  const double T7 = (((1.0 / (beta2 * beta4)) * 5.0) * (B71 * X24 + B72 * X18)) / (D7 * D7);
  const double D8 = (b82 * X27 + b81 * X54) + 1.0 / (beta2 * beta4);
  const double T8 = (((1.0 / (beta * (beta2 * beta4))) * 6.0) * (B81 * X24 + B82 * X14)) / (D8 * D8);
  const double beta_L = (theta * theta) * L2 + (theta * L1 + L0);
  const double r = beta / beta_L;
  const double Q = (((((B90 + B91 * X) + B92 * X2) + B93 * X3) + B94 * X4) + B95 * X5) + B96 * X6;
  // This is 11 * r^10 * Q, with the power taken through the logarithm, so r must be positive.
  const double L = (std::exp(std::log(r) * 10.0) * 11.0) * Q;
  return ((((R - ((((T1 + T2) + T3) + T4) + T5)) - ((T6 + T7) + T8)) + L)) * vc;
}

// Runs the same temperatures and keeps the same four results as BM_TableRows, so that the two
// per_row figures can be compared directly.
void BM_TableRowsPlainDouble(benchmark::State& state) {
  for (auto _ : state) {
    // Reset for every table, as the state is in BM_TableRows, so no root passes from the last row
    // of one table to the first of the next.
    double retained_z = 0.0;
    for (int t = first_T; t <= last_T; t += step) {
      const double T = t;
      double P_MPa, P_kgf;
      plain_pressure(T, P_MPa, P_kgf);
      const double v1 = plain_liquid_volume(retained_z, T, P_MPa);
      const double v2 = plain_vapour_volume(T, P_MPa);
      const double density = 1.0 / v2;
      benchmark::DoNotOptimize(P_MPa);
      benchmark::DoNotOptimize(P_kgf);
      benchmark::DoNotOptimize(v1);
      benchmark::DoNotOptimize(density);
    }
  }
  state.counters["per_row"] =
      benchmark::Counter(rows_per_table, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableRowsPlainDouble);

// ---- exp and log alone: the program's own, correctly rounded, beside the
// math library's, over arguments of the ranges the routines use. ----

std::vector<double> uniform_arguments(double low, double high, bool logarithmic) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> spread(logarithmic ? std::log(low) : low, logarithmic ? std::log(high) : high);
  std::vector<double> arguments(4096);
  for (double& x : arguments) x = logarithmic ? std::exp(spread(random)) : spread(random);
  return arguments;
}

const std::vector<double> exp_arguments = uniform_arguments(-40.0, 40.0, false);
const std::vector<double> log_arguments = uniform_arguments(1e-3, 1e3, true);

void time_calls(benchmark::State& state, double (*function)(double), const std::vector<double>& arguments) {
  for (auto _ : state) {
    for (const double x : arguments) benchmark::DoNotOptimize(function(x));
  }
  state.counters["per_call"] =
      benchmark::Counter(static_cast<double>(arguments.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double library_exp(double x) { return std::exp(x); }
double library_log(double x) { return std::log(x); }

void BM_OwnExp(benchmark::State& state) { time_calls(state, props::correctly_rounded_exp, exp_arguments); }
void BM_LibraryExp(benchmark::State& state) { time_calls(state, library_exp, exp_arguments); }
void BM_OwnLog(benchmark::State& state) { time_calls(state, props::correctly_rounded_log, log_arguments); }
void BM_LibraryLog(benchmark::State& state) { time_calls(state, library_log, log_arguments); }
BENCHMARK(BM_OwnExp);
BENCHMARK(BM_LibraryExp);
BENCHMARK(BM_OwnLog);
BENCHMARK(BM_LibraryLog);

// ---- The saturation temperature of a pressure beside saturation_pressure
// at the temperatures it finds: the ratio of their times per call is what
// a search costs in calls of the routine made one after another, which
// overlap; the search's own calls each wait for the one before, so the
// ratio lies above their count. Over 0.001 to 22 MPa by 0.001,
// as a table by pressure asks; and at the lowest pressures, where the
// window of the search is widest, random from 0.0006 to 0.001 MPa and from
// the pressure at 0.01 °C to 0.000612 MPa. ----

struct Pressures {
  std::vector<double> p;
  std::vector<float> T;  // the saturation temperature of each
};

Pressures with_their_temperatures(std::vector<double> p) {
  Pressures pressures{std::move(p), {}};
  for (const double x : pressures.p) pressures.T.push_back(props::saturation_temperature(x));
  return pressures;
}

Pressures by_step(double first, double last, double step) {
  std::vector<double> p;
  for (int k = 0; first + k * step <= last; ++k) p.push_back(first + k * step);
  return with_their_temperatures(std::move(p));
}

Pressures random_between(double low, double high) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> spread(low, high);
  std::vector<double> p(4096);
  for (double& x : p) x = spread(random);
  return with_their_temperatures(std::move(p));
}

// Formed at first use, after every table of the routines is in place.
const Pressures& table_pressures() {
  static const Pressures pressures = by_step(0.001, 22.0, 0.001);
  return pressures;
}
const Pressures& low_pressures() {
  static const Pressures pressures = random_between(0.0006, 0.001);
  return pressures;
}
const Pressures& lowest_pressures() {
  static const Pressures pressures = random_between(static_cast<double>(props::lowest_saturation_pressure()), 0.000612);
  return pressures;
}

void per_call(benchmark::State& state, std::size_t calls) {
  state.counters["per_call"] = benchmark::Counter(
      static_cast<double>(calls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SaturationTemperature(benchmark::State& state, const Pressures& (*set)()) {
  const Pressures& pressures = set();
  for (auto _ : state) {
    for (const double p : pressures.p) benchmark::DoNotOptimize(props::saturation_temperature(p));
  }
  per_call(state, pressures.p.size());
}

void BM_SaturationPressureAtThem(benchmark::State& state, const Pressures& (*set)()) {
  const Pressures& pressures = set();
  for (auto _ : state) {
    for (const float T : pressures.T) {
      float P_bar, P_MPa, P_kgf;
      props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
      benchmark::DoNotOptimize(P_MPa);
    }
  }
  per_call(state, pressures.T.size());
}

BENCHMARK_CAPTURE(BM_SaturationTemperature, table_0_001_to_22_MPa, table_pressures);
BENCHMARK_CAPTURE(BM_SaturationPressureAtThem, table_0_001_to_22_MPa, table_pressures);
BENCHMARK_CAPTURE(BM_SaturationTemperature, random_0_0006_to_0_001_MPa, low_pressures);
BENCHMARK_CAPTURE(BM_SaturationPressureAtThem, random_0_0006_to_0_001_MPa, low_pressures);
BENCHMARK_CAPTURE(BM_SaturationTemperature, random_to_0_000612_MPa, lowest_pressures);
BENCHMARK_CAPTURE(BM_SaturationPressureAtThem, random_to_0_000612_MPa, lowest_pressures);

}  // namespace
