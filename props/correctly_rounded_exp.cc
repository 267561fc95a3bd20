// e^x correctly rounded, by Ziv's strategy: a quick path in double-double,
// accurate to 2^-61.18, and a fast path, accurate to 2^-67.02, each with a
// rounding test that proves when its result is the correctly rounded one,
// and an accurate path in WideFixed, accurate to 2^-236, for the arguments
// that both tests leave undecided. The quick path decides all but about
// 2^-8 of the arguments, the fast path all but about 2^-14 of the rest.
// Only plain double operations, each rounded once (the build has
// -ffp-contract=off), and integers: the same bits on every machine.
//
// The accurate path is enough for every double: the exhaustive searches
// of the hardest cases of binary64's exp find none whose e^x needs more
// than about 120 bits to be rounded, that is none nearer than 2^-130
// relative to a midpoint between two doubles, far above its error. e^x is transcendental for every double x != 0, so it
// is never a double nor a midpoint itself.
#include "props/correctly_rounded_exp.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "props/correctly_rounded_exp_detail.h"

namespace props {
namespace detail {
namespace {

// The integer nearest to z, ties to even, for |z| < 2^51: adding
// 1.5 · 2^52 leaves no bits behind the binary point, and subtracting it
// again is exact.
double nearest_integer(double z) {
  constexpr double shifter = 0x1.8p52;
  return (z + shifter) - shifter;
}

// a + b = s + e exactly (Knuth's two-sum), for any two doubles whose sum
// does not overflow.
void two_sum(double a, double b, double& s, double& e) {
  s = a + b;
  const double b_part = s - a;
  e = (a - (s - b_part)) + (b - b_part);
}

// a = high + low, each of at most 26 significant bits (Veltkamp).
void split(double a, double& high, double& low) {
  const double c = 0x1.0000002p27 * a;  // (2^27 + 1) · a
  high = c - (c - a);
  low = a - high;
}

// The rounding test's margin E' (see exp_fast), 1.25 · 2^-67.
constexpr double exp_rounding_bound = 0x1.4p-67;

}  // namespace

ExpApproximation exp_quick_double_double(double x) {
  const auto [hi, tail, small, m] = exp_quick_inline(x);
  return {hi, tail + small, m};
}

// Notation: u = 2^-53, the largest relative error of one rounding to
// nearest; "|y| <= B" bounds are on the exact values, and each rounded
// operation fl(y) adds at most u·|y|.
//
// x = k·C + r with C = ln 2 / 128 and k = 128·m + j (0 <= j < 128), so
// e^x = 2^m · 2^(j/128) · e^r, with |r| <= C/2 · (1 + 2^-33.9) < 2^-8.5.
// Always inlined, so that the public function's common range pays no call.
[[gnu::always_inline]] inline ExpApproximation exp_double_double_inline(double x) {
  // k: z = fl(x · fl(128/ln 2)) is within 2 · u · |z| < 2^-34.9 of
  // x·128/ln 2 (|z| < 2^17.08), so |x/C - k| <= 1/2 + 2^-34.9, and
  // |k| <= 137758 < 2^17.08.
  const double kd = nearest_integer(x * inverse_ln2_128);
  const int k = static_cast<int>(kd);
  // r = x - k·C in three parts. k·l1 and k·l2 are exact (18 + 35 bits).
  // t = x - k·l1 is exact: if k = 0, t = x; otherwise
  // |x| >= C/2 · (1 - 2^-33.9) > 2^-9, and |t| <= |r| + |k|·(|l2| + |l3|)
  // < 2^-8.5 + 2^17.08 · 2^-43.2 < 2^-8 <= 2 · 2^exponent(x), while t is a
  // multiple of ulp(x) (which is below 2^-42, the unit of k·l1, as
  // |x| < 2^10): 53 bits hold it.
  const double t = x - kd * ln2_128_l1;
  // rh + e = t - k·l2 exactly.
  double rh = 0;
  double e = 0;
  two_sum(t, -(kd * ln2_128_l2), rh, e);
  // rl = fl(e - fl(k·l3)): |k·l3| < 2^17.08 · 2^-82.18 = 2^-65.1, rounded
  // within 2^-118.1; |e| <= u·|rh| <= 2^-61.5, so |rl| < 2^-61.3, the
  // subtraction within 2^-114.3; and l1 + l2 + l3 differs from C by at most
  // 2^-136, times |k|: 2^-118.9. So |rh + rl - r| < 2^-114.1 =: dr.
  const double rl = e - kd * ln2_128_l3;
  const Exp2Entry& entry = exp2_table[static_cast<unsigned>(k) & 127];
  const int m = k >> 7;  // floor(k / 128): -1077 <= m <= 1024

  // e^(rh + rl) = 1 + rh + T + a, where
  //   T = rl + rh·(rl + rh·(1/2 + rh·q)),  q = 1/3! + rh/4! + rh^2/5! + rh^3/6!,
  // i.e. T = rl + rh·rl + rh^2/2 + ... + rh^6/6!, and the left-out a is the
  // Taylor tail after rh^6, |rh|^7/7! · e^|rh| < 2^-71.79, plus the terms in
  // rl of second order, rl·(e^rh - 1 - rh) + O(rl^2), below 2^-78.9:
  // |a| < 2^-71.78.
  //
  // The evaluation, with |rh| < 2^-8.5, |rl| < 2^-61.3:
  // - q^ = fl(Horner of q): the coefficients' roundings and the sum
  //   1/3! + ... add at most u·(1/6 + 0.1668) plus less than u·2^-8 from
  //   the inner steps: |q^ - q| <= 2^-54.5, |q| < 0.1668.
  // - w^ = fl(1/2 + fl(rh·q^)): 2^-8.5 · 2^-54.5 from q^, u·2^-11.08 from the
  //   product, u·0.5005 from the sum: |w^ - w| <= 2^-53.9, |w| < 0.5005.
  // - v^ = fl(rl + fl(rh·w^)): 2^-8.5 · 2^-53.9 = 2^-62.4 from w^, and
  //   u·2^-9.49 from each of product and sum: |v^ - v| <= 2^-60.8,
  //   |v| < 2^-9.48.
  // - T^ = fl(rl + fl(rh·v^)): 2^-8.5 · 2^-60.8 = 2^-69.3 from v^, and
  //   u·2^-17.98 from each of product and sum: |T^ - T| <= 2^-68.6,
  //   |T| < 2^-17.98.
  const double q = exp_taylor[0] + rh * (exp_taylor[1] + rh * (exp_taylor[2] + rh * exp_taylor[3]));
  const double w = 0.5 + rh * q;
  const double v = rl + rh * w;
  const double tail = rl + rh * v;

  // (Th + Tl) · (1 + rh + T^) = hi + lo, Th of 26 significant bits and
  // |Tl| <= 2^-26 (the table), Th < 1.99:
  // - rh = rh1 + rh2 exactly, each of at most 26 significant bits
  //   (Veltkamp), |rh2| <= 2^-26 · |rh|. So Th·rh = p1 + p2 exactly, both
  //   products exact (26 + 26 bits; while |rh| >= 2^-969 each is a
  //   multiple of 2^-25 · ulp(rh) >= 2^-1046, and below, the split's and
  //   their errors are under 2^-1070, nothing beside the bound),
  //   |p1| < 2^-7.5, |p2| <= 1.99 · 2^-34.5.
  // - Th + p1 = hi + e1 exactly by fast-two-sum, since Th >= 1 > |p1|;
  //   |e1| <= u · 2.01.
  // - lo = fl(fl(Th·T^) + fl(fl(Tl·T^) + s)), the small terms first, and
  //   those that wait for T^ last: s = fl(e1 + fl(p2 + fl(Tl + fl(Tl·rh)))).
  //   |Tl·rh| < 2^-34.5 and |Tl·T^| < 2^-43.9 are each within 2^-87.5; the
  //   three sums of s and the sum with Tl·T^ are each below 2^-25.98 and
  //   within u · 2^-25.98; then |Th·T^| < 1.99 · 2^-17.97 < 2^-16.97 and
  //   the last sum, below 2^-16.96, are each within u · 2^-16.96: all add
  //   up to less than 2^-68.97, as only two roundings fall on terms as
  //   large as 2^-17.
  // - Th·|T^ - T| < 1.99 · 2^-68.6 < 2^-67.6, and Tl·|T^ - T| < 2^-94.
  // So |hi + lo - (Th + Tl)(1 + rh + T)| < 2^-67.13.
  double rh1 = 0;
  double rh2 = 0;
  split(rh, rh1, rh2);
  const double p1 = entry.hi * rh1;
  const double p2 = entry.hi * rh2;
  const double hi = entry.hi + p1;
  const double e1 = p1 - (hi - entry.hi);
  const double small = e1 + (p2 + (entry.lo + entry.lo * rh));
  const double lo = entry.hi * tail + (entry.lo * tail + small);

  // The whole error, with f = e^x / 2^m = 2^(j/128) · e^r < 2.006:
  // Th + Tl = 2^(j/128) · (1 + tau), |tau| <= 2^-79 (Th within 2^-26 of
  // 2^(j/128), Tl's rounding below u · 2^-26); e^(rh + rl) = e^r · (1 + d),
  // |d| < 2^-114; the Taylor part 2.006 · |a| < 2^-70.77; the evaluation
  // 2^-67.13. So
  //   E := |f - (hi + lo)| < 2.006 · (2^-79 + 2^-114) + 2^-70.77 + 2^-67.13 < 2^-67.02.
  return {hi, lo, m};
}

ExpApproximation exp_double_double(double x) { return exp_double_double_inline(x); }

std::optional<double> exp_fast(double x) {
  if (!(x >= -746.0 && x <= 710.0) || std::fabs(x) < 0x1p-60) return std::nullopt;
  const auto [hi, lo, m] = exp_double_double_inline(x);
  // The rounding test, with f and E as above. f >= e^-2^-8.5 > 0.997 and
  // |lo| < 2^-16.9, so hi > 0.99. With E' = 1.25 · 2^-67 > 2^-66.68, a
  // constant, a = fl(lo - E') <= lo - E and b = fl(lo + E') >= lo + E,
  // since each rounding moves by at most u · (|lo| + E') < 2^-69.8, below
  // E' - E > 2^-66.68 - 2^-67.02 > 2^-68.9. So hi + a <= f <= hi + b, and
  // rounding to nearest being monotonic, fl(hi + a) == fl(hi + b) =: c
  // means that c is f rounded to 53 bits.
  const double bound = exp_rounding_bound;
  const double c = hi + (lo - bound);
  if (c != hi + (lo + bound)) return std::nullopt;
  // e^x = f · 2^m, and c · 2^m is f · 2^m rounded to 53 bits with an
  // unbounded exponent. Where that is a normal double it is the result.
  // Where it reaches 2^1024, so does the true value's rounding with an
  // unbounded exponent, and the result is +inf. Below 2^-1022 the result
  // is f · 2^m rounded to a multiple of 2^-1074, and rounding c · 2^m there
  // gives the same unless c · 2^m is a midpoint between two such multiples
  // (an odd multiple of 2^-1075): no midpoint can lie between f · 2^m and
  // its nearest 53-bit neighbour c · 2^m, which is nearer to it, so that
  // unless c · 2^m is one, both round to the same side.
  // c · 2^m1 is exact (0.99 < c <= 2, |m1| <= 539), and its product with
  // 2^m2 is the one rounding of c · 2^m: exact, a subnormal, 0 or +inf.
  if (m < -1021) {
    const double units = c * power_of_two(m + 1075);  // c · 2^m / 2^-1075, exact: m + 1075 >= -2
    if (units == std::floor(units) && units * 0.5 != std::floor(units * 0.5)) {
      // A midpoint, below 2^53 · 2^-1075: f's side of c decides. hi - c is
      // exact (c = fl(hi + a) with |a| < 2^-16.8 lies within a factor 2 of
      // hi), and a rounded sum has the sign of the exact one, so a positive
      // fl((hi - c) + a) means f >= hi + a > c, a negative fl((hi - c) + b)
      // that f <= hi + b < c. The result is then the multiple of 2^-1074
      // above or below, (units ± 1) / 2 of them: its bits as an integer.
      if ((hi - c) + (lo - bound) > 0) return std::bit_cast<double>(static_cast<std::uint64_t>((units + 1) * 0.5));
      if ((hi - c) + (lo + bound) < 0) return std::bit_cast<double>(static_cast<std::uint64_t>((units - 1) * 0.5));
      return std::nullopt;
    }
  }
  const int m1 = m / 2;
  return c * power_of_two(m1) * power_of_two(m - m1);
}

WideFixed exp_wide(double x, int& exponent) {
  // x = k·ln 2 + r with k the integer nearest to fl(x · fl(1/ln 2)), so
  // |r| <= ln 2 / 2 + 2^-40 < 0.35 and |k| <= 1077. X holds x exactly but
  // for bits below 2^-256 (only when |x| < 2^-203), K = |k|·L exactly, where
  // |L - ln 2| < 2^-248.4: |R - r| < 1077 · 2^-248.4 + 2^-256 < 2^-238.2.
  const double kd = nearest_integer(x * inverse_ln2);
  const int k = static_cast<int>(kd);
  const WideFixed kln2 = ln2_wide().times(static_cast<std::uint64_t>(k < 0 ? -k : k));
  const WideFixed r = WideFixed::from_double(x) - (k < 0 ? -kln2 : kln2);
  // e^R = (e^s)^(2^16) with s = R / 2^16, |s| < 2^-17.5, cut within 2^-256.
  constexpr int halvings = 16;
  const WideFixed s = r.shifted_right(halvings);
  // e^s by Horner: y = 1 + s·(1 + s/2·(1 + s/3·(... (1 + s/13)))). The
  // first term left out, s^14/14!, is below 2^-281; each step cuts twice
  // (the product, the quotient), below 2 · 2^-256, and passes the error
  // before it on times |s| / n < 2^-17.5: |y - e^s| < 2^-254.9 + 2^-281,
  // relative (e^s > 0.99999) with the cut of s below 2^-254.3 =: eps_0.
  const WideFixed one = WideFixed::from_integer(1);
  WideFixed y = one;
  for (std::uint64_t n = 13; n >= 1; --n) y = one + (s * y).divided_by(n);
  // Sixteen squarings: a relative error eps becomes 2·eps + eps^2 plus a
  // cut of 2^-256 on a value >= e^-0.35 > 0.7, below 2^-255.4 relative, so
  // eps_(i+1) <= 2.0001 · eps_i + 2^-255.4 and
  // eps_16 <= 2.0001^16 · (eps_0 + 2^-255.4) < 2^-237.7.
  for (int i = 0; i < halvings; ++i) y = y * y;
  // With R's error, e^r = e^R · e^(r - R): y is within 2^-237.7 + 2^-238.2
  // and their product, below 2^-236.9, relative of e^r, far within the
  // 2^-130 by which e^x keeps from every midpoint.
  exponent = k;
  return y;
}

[[gnu::noinline]] double exp_accurate(double x) {
  if (std::isnan(x)) return x + x;
  // e^710 > 2^1024 overflows and e^-746 < 2^-1076 rounds to 0; the rest
  // keeps every number of exp_wide in WideFixed's range.
  if (x > 710.0) return std::numeric_limits<double>::infinity();
  if (x < -746.0) return 0.0;
  int k = 0;
  const WideFixed y = exp_wide(x, k);
  // The one rounding, of y · 2^k, to a normal, a subnormal, 0 or infinity.
  return y.rounded(k);
}

}  // namespace detail

double correctly_rounded_exp(double x) { return correctly_rounded_exp_inline(x); }

namespace detail {

// The common range's arguments that the quick path leaves undecided, out
// of line so that its path keeps no frame for them. The fast path takes
// every |x| >= 2^-60; below, the quick path always decides (e^x rounds to 1
// there), and the accurate path would take them all the same.
[[gnu::noinline]] double exp_after_quick_path(double x) {
  if (const std::optional<double> fast = exp_fast(x)) return *fast;
  return exp_accurate(x);
}

// The rest of the doubles, out of line so that the common range's path
// keeps no frame for them.
[[gnu::noinline]] double exp_outside_common_range(double x) {
  if (std::isnan(x)) return x + x;  // a quiet NaN, also for a signalling one
  // e^710 > 2^1024 overflows and e^-746 < 2^-1076 rounds to 0; so do ±inf.
  if (x > 710.0) return std::numeric_limits<double>::infinity();
  if (x < -746.0) return 0.0;
  // e^x < 1 + 2^-59 for 0 <= x < 2^-60 and > 1 - 2^-60 for -2^-60 < x < 0:
  // within the midpoints 1 + 2^-53 above 1 and 1 - 2^-54 below, so 1. This
  // holds ±0, whose e^0 is exactly 1.
  if (std::fabs(x) < 0x1p-60) return 1.0;
  if (const std::optional<double> fast = exp_fast(x)) return *fast;
  return exp_accurate(x);
}

}  // namespace detail
}  // namespace props
