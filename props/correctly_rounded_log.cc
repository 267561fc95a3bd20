// ln x rounded correctly by Ziv's strategy: a quick path in plain double
// (props/correctly_rounded_log_quick_path.h) and a fast path in
// double-double arithmetic, each with a proven error bound and a test of
// whether that bound still lets the result round either way, and a slow
// path in WideFixed for the few arguments that neither test can decide. Every operation is a plain
// IEEE double operation (the build forbids contraction into fused
// multiply-adds) or an integer one, so the bits are the same everywhere.
#include "props/correctly_rounded_log.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "props/correctly_rounded_log_detail.h"
#include "props/correctly_rounded_log_quick_path.h"

namespace props {
namespace {

using detail::c3;
using detail::c4;
using detail::c5;
using detail::c6;
using detail::c7;
using detail::c8;
using detail::c9;

// x positive and finite, subnormals included: those are scaled by 2^52
// first, exactly, since they have at most 52 bits.
detail::Reduced reduced(double x) {
  if (std::bit_cast<std::uint64_t>(x) < 0x0010000000000000) {
    return detail::reduced_normal(std::bit_cast<std::uint64_t>(x * 0x1p52), -52);
  }
  return detail::reduced_normal(std::bit_cast<std::uint64_t>(x), 0);
}

// ---- The fast path ----

// s + t = a + b exactly, when a = 0 or a's exponent is not below b's
// (Dekker's fast two-sum).
void fast_two_sum(double a, double b, double& s, double& t) {
  s = a + b;
  t = b - (s - a);
}

// a = hi + lo with hi of at most 26 significant bits and lo of at most 26
// and a sign (Veltkamp's splitting by 2^27 + 1), for |a| far below 2^996.
void split(double a, double& hi, double& lo) {
  const double c = 0x1.0000002p27 * a;
  hi = c - (c - a);
  lo = a - hi;
}

// p + q = a·b exactly with p = fl(a·b) (Dekker's product), for a product far
// from overflow whose lowest bits lie above the subnormals.
void two_product(double a, double b, double& p, double& q) {
  double a_hi, a_lo, b_hi, b_lo;
  split(a, a_hi, a_lo);
  split(b, b_hi, b_lo);
  p = a * b;
  q = (((a_hi * b_hi - p) + a_hi * b_lo) + a_lo * b_hi) + a_lo * b_lo;
}

// Sets `result` to ln x correctly rounded and returns true, or returns false
// when the rounding test cannot decide.
//
// ln x = e·ln 2 - ln r + ln(1 + u), u = m·r - 1, r from the table.
//
// u exactly: r has at most 11 significant bits (the table's test checks
// it), and m = m_hi + m_lo with m_hi the bits of m down to 2^-41 of its
// leading bit, 42 significant bits at most, and m_lo = m - m_hi, exact, the
// remaining 11 at most. So m_hi·r (53 bits at most) and m_lo·r (22) are
// exact. The table's test checks that m·r - 1 is a double for every m of
// every entry and that |u| < 2^-8; m_hi·r lies between m·r·(1 - 2^-41) and
// m·r, inside [1/2, 2], so m_hi·r - 1 is exact (Sterbenz), and the sum
// (m_hi·r - 1) + m_lo·r, whose exact value is the double m·r - 1, is exact.
//
// ln(1 + u) = u - u²/2 + u³·Q(u), Q(u) = 1/3 - u/4 + u²/5 - ..., and the
// error bound, with w = |u| < 2^-8 and φ = |ln x|:
//  - u - u²/2 is exact as p_hi + p_lo + l: u² = s_hi + s_lo by Dekker (|u|
//    is 0 or at least 2^-53, so its product's bits lie far above the
//    subnormals), halving is exact, and fast_two_sum(u, -s_hi/2) is exact
//    since |s_hi/2| < |u|.
//  - Q's Taylor polynomial Q6 to u^6 (ln(1 + u) to u^9) leaves out at most
//    w^7/10/(1 - w), which is w^10/10·1.004 < 2^-75.3·w after the factor u³.
//  - Q6 in double by Estrin's scheme, q = a + (s_hi·b + u4·(c + s_hi·c9))
//    with a = c3 + c4·u, b = c5 + c6·u, c = c7 + c8·u, u4 = s_hi², so that
//    its terms do not wait on one another. In a: c3 is rounded by at most
//    2^-55, c4·u is exact (a power of two times u), the sum, in [1/4, 1/2),
//    is rounded by 2^-55. The rest R = u²·(1/5 - u/6) + u^4·(1/7 - ...),
//    |R| <= w²·0.2007 < 2^-18.32: b is off by at most 2^-56 (c5) + 2^-56
//    (its sum, in [1/8, 1/4)) + 2^-64 (c6 and c6·u times w), 2^-52.65
//    relative to |b| >= 0.1993, so s_hi·b, with s_hi's and the product's
//    2^-53 each, is within 2^-51.4 relative, 2^-69.7 absolute; the u^4 term,
//    below 2^-34.7, carries a relative error far below 2^-48, under 2^-82.7;
//    their sum is rounded by 2^-71.3: R within 2^-69 in all. The last sum,
//    in [1/4, 1/2), is rounded by 2^-55: at most 3·2^-55 + 2^-69 < 2^-53.41,
//    relative to |Q6| >= 1/3 - w/4·1.01 > 0.3323, 2^-51.82.
//  - tail = fl(fl(s_hi·u)·q): s_hi = fl(u²) and two more roundings, 3·2^-53
//    relative, with q's 2^-51.82: 5.27·2^-53 = 2^-50.60 relative, on
//    |u³·Q6| <= w³·0.3343 < 2^-17.58·w, is 2^-68.18·w.
//  - The sum `small + tail`, below 2^-17.57·w + 2^-51·φ, is rounded by at
//    most 2^-70.57·w + 2^-104·φ.
//  - The rest is below 2^-90·φ: ln 2 = ln2_hi + ln2_lo to 2^-98 (the table's
//    test checks it), so |e|·2^-98 for e·ln 2 with |e| <= 1075 and |e|·2^-97
//    for the rounding of e·ln2_lo; -ln r as hi + lo to 2^-106·0.35; the two
//    sums and the final fast_two_sum are exact; the five roundings inside
//    `small` are each 2^-53 of a sum of terms that are at most 2^-52 of
//    |s1|, |s2| or w, or are e·ln2_lo (below |e|·2^-44) or -ln r's lo
//    (below 2^-55.5). For e != 0, φ >= |e|·ln 2 - 0.35 >= 0.346·|e| makes
//    each of these below 2^-90·φ; for e = 0 and r != 1, φ >= 2^-9 (m is
//    outside [1 - 2^-9, 1 + 2^-8)) and |s1| <= 0.35 do the same.
// In all: E <= 2^-67.9·w + 2^-90·φ (2^-68.18 + 2^-70.57 + 2^-75.3 of w, at
// most 2^-68.18·1.198). w <= 1.5·φ: for r = 1 (e = 0, the
// entries next to 1) φ = |ln(1 + u)| >= w·(1 - w/2); for e = 0 and r != 1
// the table's test checks w/φ <= 1.5 entry by entry; for e != 0, w < 2^-8
// and φ >= 0.346. So E <= 2^-67.31·φ <= 2^-67.3·|hi|, since φ <= |hi + lo|
// + E and |lo| <= 2^-53·|hi|. The result is never subnormal: φ > 2^-54
// for every double x != 1.
//
// The rounding test: E' = 2^-66·|hi| >= 2·E, exact (a power of two times
// |hi| >= 2^-54). a = fl(lo - E') and b = fl(lo + E') are off by at most
// 2^-53·(|lo| + E') < 2^-105.9·|hi|, far below E' - E >= 2^-67·|hi|, so
// a <= lo - E and b >= lo + E: ln x lies in [hi + a, hi + b]. Rounding to
// nearest is monotonic, so when fl(hi + a) == fl(hi + b) that double is
// also the rounding of ln x.
//
// fast_log_sum gives hi + lo, within E of ln x; fast_log adds the test.
[[gnu::always_inline]] inline void fast_log_sum(const detail::Reduced& x, double& hi, double& lo) {
  const detail::LogTableEntry& entry = detail::log_table[x.index];
  const double m_lo = x.m - x.m_hi;
  const double u = (x.m_hi * entry.r - 1.0) + m_lo * entry.r;

  double s_hi, s_lo;
  two_product(u, u, s_hi, s_lo);
  double p_hi, p_lo;
  fast_two_sum(u, -0.5 * s_hi, p_hi, p_lo);
  const double l = -0.5 * s_lo;
  const double a = c3 + c4 * u;
  const double b = c5 + c6 * u;
  const double c = c7 + c8 * u;
  const double u4 = s_hi * s_hi;
  const double q6 = a + (s_hi * b + u4 * (c + s_hi * c9));
  const double tail = (s_hi * u) * q6;

  const double e = x.e;
  double s1, t1;
  fast_two_sum(e * detail::ln2_hi, entry.minus_log_r_hi, s1, t1);  // |e·ln 2| > 0.69 > |ln r|, or e = 0
  // |s1| >= |p_hi|, or s1 = 0, so the fast two-sum is exact. p_hi rounds
  // u - u²/2, of magnitude at most |u|·(1 + 2^-9) < 2^-7.99, and rounding is
  // monotonic, so |p_hi| is at most any double above that. For e != 0, |s1|
  // > 0.34. For e = 0, s1 is -ln r's hi: 0 where r = 1, elsewhere at least
  // (1 + 2^-8) times the entry's largest |u| (the table's test checks it).
  double s2, t2;
  fast_two_sum(s1, p_hi, s2, t2);
  const double small = ((t1 + t2) + (e * detail::ln2_lo + entry.minus_log_r_lo)) + (p_lo + l);
  fast_two_sum(s2, small + tail, hi, lo);
}

[[gnu::always_inline]] inline bool fast_log(const detail::Reduced& x, double& result) {
  double hi, lo;
  fast_log_sum(x, hi, lo);
  const double bound = std::fabs(hi) * 0x1p-66;
  const double low = hi + (lo - bound);
  const double high = hi + (lo + bound);
  if (low != high) return false;
  result = low;
  return true;
}

// ---- The slow path ----

// atanh(n/d) = Σ t^(2k+1)/(2k+1), t = n/d, for 0 <= n <= d/3 < 2^62, to
// better than 2^-248.
//
// t̂ = trunc(n/d) and ŝ = trunc(t̂²) are at most 2^-256 and (2t + 1)·2^-256
// below t and t²; each power p̂ = trunc(p̂·ŝ) stays below t^(2k+1), by at
// most e_k with e_(k+1) <= t²·e_k + (2t + 1)·t^(2k+1)·2^-256 + 2^-256, so
// e_k <= (1 + (2t + 1)·t)/(1 - t²)·2^-256 <= 1.75·2^-256 for t <= 1/3. Each
// term p̂/(2k+1), cut off, is then within 2.75·2^-256, the sums are exact, and
// the loop stops at the first power below 2^-250, which leaves out at most
// (2^-250 + 2^-255)/3/(1 - t²) < 2^-251.4. At most 79 terms (t = 1/3:
// 3^-(2k+1) >= 2^-250 for k <= 78) give 79·2.75·2^-256 + 2^-251.4 < 2^-248.
WideFixed atanh_of_ratio(std::uint64_t n, std::uint64_t d) {
  const WideFixed t = WideFixed::from_integer(static_cast<std::int64_t>(n)).divided_by(d);
  const WideFixed t_squared = t * t;
  const WideFixed last = WideFixed::from_limbs({64, 0, 0, 0, 0});  // 2^-250
  WideFixed power = t;
  WideFixed sum;
  for (std::uint64_t k = 1; !(power < last); k += 2) {
    sum = sum + power.divided_by(k);
    power = power * t_squared;
  }
  return sum;
}

}  // namespace

namespace detail {

// ln x = e·ln 2 + ln m, ln m = 2·atanh(t), t = (m - 1)/(m + 1): with m =
// M·2^-53, t = (M - 2^53)/(M + 2^53), a quotient of integers below 2^55, and
// |t| <= (√2 - 1)/(√2 + 1) < 0.172 for m in [0.707, 1.415), so t² < 0.03.
//
// The error: 2^-247 for ln m (twice atanh's), |e|·2^-248.4 for e·ln 2 with
// |e| <= 1075: below 2^-236.9 in all, absolute, as WideFixed holds the
// value in fixed point. For e != 0, |ln x| >= 0.346 and the relative error is
// below 2^-235; for e = 0 only ln m's 2^-247 remains, and |ln x| > 2^-53.01
// for every double x != 1 (the nearest are 1 - 2^-53 and 1 + 2^-52), so
// the relative error is below 2^-193.9, still below 2^-190. The search of
// every double for the one whose logarithm comes nearest to a midpoint
// between doubles (or to a double) found none nearer than about 2^-118
// relative, so this value and ln x round alike; ln x is never a midpoint
// nor a double itself but at x = 1, where ln m = 0 exactly. |ln x| < 745
// is far inside WideFixed's range.
double log_accurate(double x) {
  const Reduced r = reduced(x);
  const bool halved = r.index >= log_first_halved_index;
  const std::uint64_t scaled = halved ? r.significand : r.significand << 1;  // m·2^53
  const std::uint64_t one = std::uint64_t{1} << 53;
  const bool below_one = scaled < one;
  const std::uint64_t numerator = below_one ? one - scaled : scaled - one;
  WideFixed log_m = atanh_of_ratio(numerator, scaled + one).times(2);
  if (below_one) log_m = -log_m;
  WideFixed e_log2 = ln2_wide().times(static_cast<std::uint64_t>(r.e < 0 ? -r.e : r.e));
  if (r.e < 0) e_log2 = -e_log2;
  return (e_log2 + log_m).rounded(0);
}

[[gnu::noinline]] double log_after_quick_path(double x) {
  double result;
  if (fast_log(reduced(x), result)) return result;
  return log_accurate(x);
}

void log_quick_path_sum(double x, double& hi, double& lo) {
  double tail, small;
  quick_log_parts(reduced(x), hi, tail, small);
  lo = tail + small;
}

void log_fast_path_sum(double x, double& hi, double& lo) { fast_log_sum(reduced(x), hi, lo); }

bool log_fast_path_decides(double x) {
  double result;
  return fast_log(reduced(x), result);
}

}  // namespace detail

namespace detail {

[[gnu::noinline]] double log_outside_normal_range(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  // Every positive finite x, subnormals included, has bits in [1, 2^63 - 2^52).
  if (bits - 1 >= 0x7fefffffffffffff) {
    if (x != x) return x + x;  // NaN, quieted
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (x > 0.0) return x;                            // +infinity
    return std::numeric_limits<double>::quiet_NaN();  // negative, -infinity included
  }
  // A subnormal: the fast path, then the slow one.
  return log_after_quick_path(x);
}

}  // namespace detail

double correctly_rounded_log(double x) { return correctly_rounded_log_inline(x); }

}  // namespace props
