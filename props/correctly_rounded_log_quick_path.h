// The quick path of props::correctly_rounded_log, inline, so that the
// property routines' calls of log take it without a call and the compiler
// can interleave their independent calls: the reduction of the argument,
// the table of the quick and fast paths, a value within 2^-66.29 with its
// rounding test, and the out-of-line paths that take what it leaves
// undecided.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace props {
namespace detail {

/// One entry of the fast path's table: r, a short approximation of 1/m for
/// the reduced arguments m of the entry, and -ln r as hi + lo.
struct LogTableEntry {
  double r;
  double minus_log_r_hi;
  double minus_log_r_lo;
};

/// Entries, indexed by the 8 bits of the argument's significand after its
/// leading 1.
inline constexpr int log_table_size = 256;
/// From this index on, an entry's m is the significand halved.
inline constexpr int log_first_halved_index = 106;

/// The table (props/correctly_rounded_log_table.cc, printed by
/// tests/props/log_table_generator.cc).
extern const std::array<LogTableEntry, log_table_size> log_table;
/// ln 2 = ln2_hi + ln2_lo to about 2^-96; ln2_hi has 42 bits, so that its
/// product with any exponent of a double is exact.
extern const double ln2_hi;
extern const double ln2_lo;

// x = 2^e · m with m in [0.70703125, 1.4140625), and the table's entry for
// m: the 8 significand bits after the leading 1. From entry 106 on (a
// significand of 1.4140625 or more) m is the significand halved and e one
// more, so that ln x never cancels between e·ln 2 and ln m except at e = 0.
struct Reduced {
  int e;
  int index;
  double m;
  double m_hi;                // m with the last 11 of its 52 fraction bits cleared
  std::uint64_t significand;  // m = significand · 2^-52, or · 2^-53 when halved
};

// x positive, normal and finite, from its bits; e is added to the exponent.
[[gnu::always_inline]] inline Reduced reduced_normal(std::uint64_t bits, int e) {
  const int index = static_cast<int>((bits >> 44) & 0xff);
  const std::uint64_t fraction = bits & 0x000fffffffffffff;
  // Without a branch: x = 2^k·1.f has bits (k + 1023)·2^52 + F, and less the
  // bits of 0.70703125, (1022·2^8 + 106)·2^44, that is (k + 1)·2^52 + F -
  // 106·2^44, whose arithmetic shift by 52 is k + 1 from entry 106 on (F >=
  // 106·2^44) and k below it: the exponent e. The bits less e·2^52 are those
  // of 1.f / 2 (exponent 1022) or of 1.f (exponent 1023) accordingly.
  constexpr std::int64_t first_halved_bits = (std::int64_t{1022} << 52) + (std::int64_t{log_first_halved_index} << 44);
  const std::int64_t exponent = (static_cast<std::int64_t>(bits) - first_halved_bits) >> 52;
  e += static_cast<int>(exponent);
  const std::uint64_t m_bits = bits - (static_cast<std::uint64_t>(exponent) << 52);
  return {e, index, std::bit_cast<double>(m_bits), std::bit_cast<double>(m_bits & ~std::uint64_t{0x7ff}),
          fraction | 0x0010000000000000};
}

// The Taylor coefficients (-1)^(n+1)/n of ln(1 + u), each the double nearest
// to it (1/4 and 1/8 are exact); their rounding is in the bound below.
inline constexpr double c3 = 1.0 / 3;
inline constexpr double c4 = -1.0 / 4;
inline constexpr double c5 = 1.0 / 5;
inline constexpr double c6 = -1.0 / 6;
inline constexpr double c7 = 1.0 / 7;
inline constexpr double c8 = -1.0 / 8;
inline constexpr double c9 = 1.0 / 9;

// The quick path's rounding margin E', absolute (see quick_log_parts).
inline constexpr double log_quick_rounding_bound = 0x1p-66;

// hi + tail + small within 2^-66.29 of ln x, absolute, for a positive
// normal x; the rounding test adds its margin to `small`, which is ready
// before `tail`.
//
// ln x = e·ln 2 - ln r + ln(1 + u) with u = m·r - 1 exactly, |u| < 2^-8, as
// on the fast path (props/correctly_rounded_log.cc, which proves it); here
// ln(1 + u) = u + u²·P(u) with P(u) = -1/2 + u/3 - u²/4 + u³/5 - u⁴/6 +
// u⁵/7 to u^7, in plain double, and the error is bounded in absolute
// terms, which the rounding test reads as such:
//  - s1 + t1 = e·ln2_hi + (-ln r)'s hi exactly: e·ln2_hi is exact (11 + 42
//    bits) and at least 0.69 > 0.35 >= |ln r| unless e = 0, where it is 0
//    and s1 is -ln r's hi; Dekker's fast two-sum then holds. s2 + t2 = s1 +
//    u exactly by the same, as |s1| > 0.34 for e != 0, and for e = 0 s1 is
//    0 where r = 1 and elsewhere above every |u| of its entry (the table's
//    test checks it).
//  - Left out of P: ln(1 + u)'s terms from u^8 on, below |u|^8/8/(1 - |u|)
//    < 2^-66.994.
//  - u²·P by Estrin's scheme, tail = u²·a + u⁴·(b + u²·c) with a = -1/2 +
//    u/3, b = -1/4 + u/5, c = -1/6 + u/7: a, in (-0.5015, -0.4985), is
//    within 2^-54 (its sum) + 2^-63.6 (its product) + 2^-63 (1/3 rounded,
//    times |u|) of its value, and u² = fl(u·u) within 2^-53 relative, so
//    u²·a with its rounding is within 2^-16 · (0.5015 · 2^-52 + 2^-53.99)
//    = 2^-68.4; u⁴·(b + u²·c), below 2^-34, within 2^-84; their sum, below
//    2^-16.99, within 2^-70: the tail is within 2^-67.99.
//  - small = (t1 + t2) + (e·ln2_lo + (-ln r)'s lo): t1 and t2 are each at
//    most 2^-53 of |s| < 745, e·ln2_lo is below 2^-33 and rounded within
//    2^-86, and the sums are within 2^-85 together; ln 2 = ln2_hi + ln2_lo
//    to 2^-98, times |e| <= 1024, and -ln r's hi + lo within 2^-100: below
//    2^-87. The rounding of tail + small, below 2^-16.98, is within
//    2^-69.98 wherever it is summed.
// E < 2^-67 · (1.004 + 0.503 + 0.127 + 0.001) < 2^-66.29, for hi + fl(tail +
// small) and for hi + tail + small alike.
[[gnu::always_inline]] inline void quick_log_parts(const Reduced& x, double& hi, double& tail, double& small) {
  const LogTableEntry& entry = log_table[x.index];
  const double m_lo = x.m - x.m_hi;
  const double u = (x.m_hi * entry.r - 1.0) + m_lo * entry.r;

  const double e = x.e;
  const double e_ln2_hi = e * ln2_hi;
  const double s1 = e_ln2_hi + entry.minus_log_r_hi;
  const double t1 = entry.minus_log_r_hi - (s1 - e_ln2_hi);
  const double s2 = s1 + u;
  const double t2 = u - (s2 - s1);

  const double u2 = u * u;
  const double u4 = u2 * u2;
  const double a = -0.5 + u * c3;
  const double b = c4 + u * c5;
  const double c = c6 + u * c7;
  tail = u2 * a + u4 * (b + u2 * c);
  hi = s2;
  small = (t1 + t2) + (e * ln2_lo + entry.minus_log_r_lo);
}

/// The quick path's ln x as hi + lo, before its rounding test, for a
/// positive finite x; within 2^-66.29 of ln x, absolute.
void log_quick_path_sum(double x, double& hi, double& lo);

/// ln x where the quick path's rounding test does not decide: the fast
/// path, then the slow one.
double log_after_quick_path(double x);

/// props::correctly_rounded_log for the arguments that are not positive
/// normal doubles: the special values and the subnormals.
double log_outside_normal_range(double x);

}  // namespace detail

namespace detail {

/// True for a positive normal x, the quick path's arguments.
[[gnu::always_inline]] inline bool log_of_positive_normal(double x) {
  return std::bit_cast<std::uint64_t>(x) - 0x0010000000000000 < 0x7fe0000000000000;
}

/// ln x correctly rounded for a positive normal x: the quick path, and
/// where its test does not decide, the fast and the slow path.
[[gnu::always_inline]] inline double log_of_positive_normal_rounded(double x) {
  // The quick path's rounding test takes its absolute bound: E' = 2^-66
  // exceeds E < 2^-66.29 by more than 2^-68.45. The margin goes into
  // small, which is ready first: fl(tail + fl(small ∓ E')) is within
  // 2^-53 · 2^-32 + 2^-69.97 of tail + small ∓ E', so ln x lies in
  // [hi + fl(tail + fl(small - E')), hi + fl(tail + fl(small + E'))];
  // rounding being monotonic, equal roundings of both ends are ln x's.
  double hi, tail, small;
  quick_log_parts(reduced_normal(std::bit_cast<std::uint64_t>(x), 0), hi, tail, small);
  const double low = hi + (tail + (small - log_quick_rounding_bound));
  if (low == hi + (tail + (small + log_quick_rounding_bound))) [[likely]]
    return low;
  return log_after_quick_path(x);
}

}  // namespace detail

/// props::correctly_rounded_log, its quick path inline.
[[gnu::always_inline]] inline double correctly_rounded_log_inline(double x) {
  if (detail::log_of_positive_normal(x)) [[likely]]
    return detail::log_of_positive_normal_rounded(x);
  return detail::log_outside_normal_range(x);
}

}  // namespace props
