// The quick path of props::correctly_rounded_exp, inline, so that the
// property routines' calls of exp take it without a call and the compiler
// can interleave their independent calls: a double-double value within
// 2^-61.18, its rounding test, and the out-of-line paths that take the
// arguments it leaves undecided.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace props {
namespace detail {

/// 2^(j/N) = hi + lo, an entry of the tables below.
struct Exp2Entry {
  double hi;
  double lo;
};

/// The quick path's table, 2^(j/512) for j = 0 ... 511: hi the nearest
/// double, lo the nearest double to the rest, so |lo| <= 2^-53 and hi + lo
/// is within 2^-105 of 2^(j/512) (props/correctly_rounded_exp_quick_table.cc,
/// printed by tests/props/exp_table_generator.cc).
inline constexpr int exp2_quick_table_size = 512;
extern const std::array<Exp2Entry, exp2_quick_table_size> exp2_quick_table;

/// ln 2 / 512 = l1 + l2 to within 2^-96: l1 the nearest number of 33
/// significant bits (it has 29), so that k·l1 is exact for |k| < 2^19, and
/// l2 the nearest double to the rest, |l2| < 2^-43.
inline constexpr double ln2_512_l1 = 0x1.62e42ffp-10;
inline constexpr double ln2_512_l2 = -0x1.718432a1b0e26p-44;
/// 512 / ln 2, the nearest double.
inline constexpr double inverse_ln2_512 = 0x1.71547652b82fep+9;

/// 1/3!, 1/4!, 1/5!, 1/6!, each the nearest double: the fast path's
/// Taylor coefficients beyond 1 + r + r^2/2.
inline constexpr std::array<double, 4> exp_taylor = {0x1.5555555555555p-3, 0x1.5555555555555p-5, 0x1.1111111111111p-7,
                                                     0x1.6c16c16c16c17p-10};

/// e^x = (hi + lo) · 2^m, a path's value before its rounding test.
struct ExpApproximation {
  double hi;
  double lo;
  int m;
};

/// The quick path's: hi + lo within 2^-61.18 of e^x / 2^m, which lies in
/// [0.9993, 2), for |x| < 704.
ExpApproximation exp_quick_double_double(double x);

/// The quick path's value with lo in two parts, lo = tail + small: the
/// rounding test adds its margin to `small`, which is ready before `tail`.
struct ExpQuickParts {
  double hi;
  double tail;
  double small;
  int m;
};

/// 2^m for -1022 <= m <= 1023, from its bits.
inline double power_of_two(int m) { return std::bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52); }

/// The quick path's rounding margin (see correctly_rounded_exp_inline),
/// 1.875 · 2^-62.
inline constexpr double exp_quick_rounding_bound = 0x1.ep-62;

// The quick path. Notation: u = 2^-53, the largest relative error of one
// rounding to nearest; bounds are on exact values, and each rounded
// operation is within u of its result.
//
// x = k·C + r with C = ln 2 / 512 and k = 512·m + j (0 <= j < 512), so
// e^x = 2^m · 2^(j/512) · e^r, for |x| < 704.
[[gnu::always_inline]] inline ExpQuickParts exp_quick_inline(double x) {
  // k: fl(x · fl(512/ln 2)) is within 2u of x·512/ln 2 (|x·512/ln 2| <
  // 520025 < 2^19), so |x/C - k| <= 1/2 + 2^-33 and |k| < 2^19. Adding
  // 1.5 · 2^52 rounds it to the nearest integer k, ties to even, and leaves
  // k in the low bits of z: z lies in [2^52, 2^53), where the doubles are
  // the integers, and its bits are those of 1.5 · 2^52 plus k.
  constexpr double shifter = 0x1.8p52;
  const double z = x * inverse_ln2_512 + shifter;
  const double kd = z - shifter;
  const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(z)));
  // r = x - k·C. k·l1 is exact (19 + 29 bits), and so is t = x - k·l1: for
  // |k| = 1, x and k·l1 lie within a factor 2 of each other (Sterbenz); for
  // |k| >= 2, |x| >= 2^-9 and both x and k·l1 are multiples of ulp(x) (at
  // most 2^-43 for |x| < 2^10, and l1's last bit is 2^-38), with |t| <
  // 2^-10.4 below 2^53 · ulp(x). k·l2, below 2^-24, is within 2^-77;
  // rh = fl(t - fl(k·l2)) within u · |rh| < 2^-63.52 more, as |r| <=
  // (1/2 + 2^-33) · C < 2^-10.52; and |l1 + l2 - C| < 2^-96 adds |k| · 2^-96
  // < 2^-77. So |rh - r| < 2^-63.51, |rh| < 2^-10.52.
  const double t = x - kd * ln2_512_l1;
  const double rh = t - kd * ln2_512_l2;
  const Exp2Entry& entry = exp2_quick_table[static_cast<unsigned>(k) & (exp2_quick_table_size - 1)];
  const int m = k >> 9;  // floor(k / 512), -1016 <= m <= 1015

  // e^rh = 1 + rh + rh^2·Q, Q = 1/2 + rh/3! + rh^2/4! + rh^3/5! + R, the
  // Taylor tail R after rh^5 below |rh|^4/6! · 1.001 < 2^-51.5, so that
  // rh^2·R < 2^-72.6. By Estrin's scheme, q = fl(a + fl(r2·b)) with r2 =
  // fl(rh^2), a = fl(1/2 + fl(rh/3!)), b = fl(1/4! + fl(rh/5!)): a is within
  // 2^-54 (its sum, below 1/2 · 1.0003) + 2^-66 of 1/2 + rh/6, r2·b below
  // 2^-25.6 within 2^-78, and the last sum within 2^-54: |q - Q| < 2^-52.99
  // with R, |Q| < 0.5002, 2^-51.99 relative. The table's Th = entry.hi, in
  // [1, 2), multiplies r2 while q is formed: tail = fl(fl(Th·r2)·q), with
  // r2's, Th·r2's and its own rounding and q's error, is within 2^-50.68
  // relative of Th·rh^2·Q, below 2^-21.04: within 2^-71.72.
  const double r2 = rh * rh;
  const double a = 0.5 + rh * exp_taylor[0];
  const double b = exp_taylor[1] + rh * exp_taylor[2];
  const double q = a + r2 * b;
  const double tail = (entry.hi * r2) * q;

  // (Th + Tl) · (1 + rh + rh^2·Q) = hi + tail + small, with |Tl| <= 2^-53:
  // - p1 = fl(Th·rh), within u · Th · 2^-10.52 = Th · 2^-63.52;
  // - hi + e1 = Th + p1 exactly (Dekker's fast two-sum, Th > |p1|);
  // - small = fl(e1 + Tl), below 2^-51.4, within 2^-104; the rounding of
  //   tail + small, below 2^-21.03, is within 2^-74.03 wherever it is
  //   summed. Tl·(rh + rh^2·Q), below 2^-53 · (2^-10.52 + 2^-22) <
  //   2^-63.51, is left out: its product and sum would cost more than the
  //   quick path's test refuses for it.
  const double p1 = entry.hi * rh;
  const double hi = entry.hi + p1;
  const double e1 = p1 - (hi - entry.hi);
  const double small = e1 + entry.lo;

  // The whole error, with f = e^x / 2^m = 2^(j/512) · e^r in [0.9993, 2)
  // and Th < f · 1.0007: e^r against e^rh, 2^-63.51 · f; p1, 2^-63.52 ·
  // 1.0007 · f; Th + Tl against 2^(j/512), 2^-105 · 2; the Taylor tail
  // 2 · 2^-72.6, tail's error 2^-71.72, the sum's 2^-74.03 and the
  // left-out 2^-63.51. So, with lo = fl(tail + small),
  //   E := |f - (hi + lo)| < 2^-62.51 · f + 2^-63.51 + 2^-70.5 < 2^-61.18,
  // and the same bound holds for hi + tail + small, unrounded.
  return {hi, tail, small, m};
}

/// props::correctly_rounded_exp where the quick path's test does not
/// decide: the fast path, then the accurate path.
double exp_after_quick_path(double x);

/// props::correctly_rounded_exp outside |x| < 704: NaN, ±inf, overflow and
/// the results near and below the smallest normal (and it holds for every
/// other x too).
double exp_outside_common_range(double x);

}  // namespace detail

namespace detail {

/// True for x in the common range, |x| < 704, one unsigned comparison on
/// the bits of |x| (ordered as the values are). There the quick path holds
/// and no e^x overflows.
[[gnu::always_inline]] inline bool exp_in_common_range(double x) {
  constexpr std::uint64_t common_range_bits = 0x4086000000000000;  // 704
  static_assert(std::bit_cast<double>(common_range_bits) == 704.0);
  return (std::bit_cast<std::uint64_t>(x) & 0x7fffffffffffffff) < common_range_bits;
}

/// e^x correctly rounded for x in the common range: the quick path, and
/// where its test does not decide, the fast and the accurate path.
[[gnu::always_inline]] inline double exp_in_common_range_rounded(double x) {
  // m lies in [-1016, 1015], c · 2^m, with c in [0.999, 2], is a normal
  // double, and the product by 2^m is exact.
  //
  // The quick path's rounding test: E' = 1.875 · 2^-62 > 2^-61.094 exceeds
  // its E < 2^-61.18 by more than 2^-65.1. The margin goes into small,
  // which is ready first: a = fl(tail + fl(small - E')) and b = fl(tail +
  // fl(small + E')) are within 2^-104.3 + 2^-74.03 of tail + small ∓ E',
  // so a <= tail + small - E and b >= tail + small + E, and f lies in
  // [hi + a, hi + b]. Rounding to nearest being monotonic, fl(hi + a) ==
  // fl(hi + b) =: c is f rounded to 53 bits, and c · 2^m is e^x's.
  // Otherwise the fast path, then the accurate one.
  const auto [hi, tail, small, m] = exp_quick_inline(x);
  const double c = hi + (tail + (small - exp_quick_rounding_bound));
  if (c == hi + (tail + (small + exp_quick_rounding_bound))) return c * power_of_two(m);
  return exp_after_quick_path(x);
}

}  // namespace detail

/// props::correctly_rounded_exp, its quick path inline.
[[gnu::always_inline]] inline double correctly_rounded_exp_inline(double x) {
  if (detail::exp_in_common_range(x)) return detail::exp_in_common_range_rounded(x);
  return detail::exp_outside_common_range(x);
}

}  // namespace props
