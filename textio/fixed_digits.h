// A single-precision value with a given number of decimals as an integer,
// rounded from its exact binary value, halfway cases to even, and the
// pieces that write its digits: the digits of std::to_chars(...,
// std::chars_format::fixed, decimals) on the value widened to double,
// made with integer arithmetic where the value and the decimals allow it
// (every value of the table). The values of a table's fields, below 2^24
// with at most 8 decimals, have a quicker way still: their parts rounded in
// double arithmetic that is exact, and eight digits made at once in a word.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace textio {

namespace digit_tables {
// Up to 10^19 the scaled significand fits 128 bits.
inline constexpr int kMostDecimals = 19;

inline constexpr std::array<std::uint64_t, kMostDecimals + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMostDecimals + 1> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// "00" to "99": two digits per division.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();
}  // namespace digit_tables

/// 10^n, for n from 0 to 19.
inline std::uint64_t power_of_ten(int n) { return digit_tables::kPowersOfTen[static_cast<std::size_t>(n)]; }

/// The number of decimal digits of `value`; none for 0. From the count of
/// its bits (log10(2) is about 1233/4096), then one comparison.
inline int decimal_digits(std::uint64_t value) {
  const int guess = std::bit_width(value) * 1233 >> 12;
  return guess + (value >= digit_tables::kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

namespace digit_tables {
// Four digits from a value below 10^4 at `at`, as two pairs.
inline void put_four_digits(char* at, std::uint32_t value) {
  const char* high = &kDigitPairs[2 * static_cast<std::size_t>(value / 100)];
  const char* low = &kDigitPairs[2 * static_cast<std::size_t>(value % 100)];
  at[0] = high[0];
  at[1] = high[1];
  at[2] = low[0];
  at[3] = low[1];
}
}  // namespace digit_tables

/// Writes the last `count` decimal digits of `value`, leading zeros
/// included, so that they end at `end`; returns where they start and leaves
/// in `value` the digits in front of them (value / 10^count). Eight digits
/// at a time are split into two halves of four, written independently of
/// each other, rather than pair after pair, where each step waits on the
/// division before it.
inline char* put_digits_backward(char* end, std::uint64_t& value, int count) {
  for (; count >= 8; count -= 8, value /= 100000000) {
    const auto eight = static_cast<std::uint32_t>(value % 100000000);
    end -= 8;
    digit_tables::put_four_digits(end, eight / 10000);
    digit_tables::put_four_digits(end + 4, eight % 10000);
  }
  for (; count >= 2; count -= 2, value /= 100) {
    const char* pair = &digit_tables::kDigitPairs[2 * static_cast<std::size_t>(value % 100)];
    *--end = pair[1];
    *--end = pair[0];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

/// |x| * 10^decimals rounded to an integer, halfway cases to even, when
/// integer arithmetic gives it: x finite, `decimals` at most 19, and the
/// result below 2^64. Nothing otherwise (the caller converts in general).
inline std::optional<std::uint64_t> scaled_to_integer(float x, int decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased_exponent == 0xFF || decimals < 0 || decimals > digit_tables::kMostDecimals) return std::nullopt;
  // |x| = significand * 2^-k; a zero counts as 0 * 2^-1, a subnormal has k
  // of 149.
  std::uint32_t significand = fraction;
  int k = 1;
  if (biased_exponent != 0) {
    significand |= 1u << 23;
    k = 150 - static_cast<int>(biased_exponent);
  } else if (fraction != 0) {
    k = 149;
  }
  using u128 = unsigned __int128;
  if (k <= 0) {
    // An integer of 2^23 or more, shifted left exactly; from 2^64 on (a
    // shift beyond 40) it cannot fit.
    if (-k > 40) return std::nullopt;
    const u128 scaled = (static_cast<u128>(significand) * power_of_ten(decimals)) << -k;
    if (scaled > UINT64_MAX) return std::nullopt;
    return static_cast<std::uint64_t>(scaled);
  }
  // Below 2^-104 even 19 decimals give less than half a unit: zero.
  if (k >= 128) return 0;
  // With at most 11 decimals the scaled significand stays below 2^24 *
  // 10^11 < 2^61, and a shift below 64 keeps it all in one word.
  if (k < 64 && decimals <= 11) {
    const std::uint64_t scaled = std::uint64_t{significand} * power_of_ten(decimals);
    std::uint64_t quotient = scaled >> k;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << k) - 1);
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
    return quotient;
  }
  const u128 scaled = static_cast<u128>(significand) * power_of_ten(decimals);
  u128 quotient = scaled >> k;
  const u128 remainder = scaled - (quotient << k);
  const u128 half = static_cast<u128>(1) << (k - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  if (quotient > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(quotient);
}

// ---- Below 2^24 with at most 8 decimals: the quick way. ----

/// The most decimals, and the bits of the least magnitude (2^24), from
/// which a value is no longer rounded by rounded_parts.
inline constexpr int kQuickDecimals = 8;
inline constexpr std::uint32_t kQuickLimitBits = 0x4B800000;

namespace digit_tables {
inline constexpr std::array<double, kQuickDecimals + 1> kDoublePowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                              1e5, 1e6, 1e7, 1e8};
inline constexpr std::array<std::uint32_t, kQuickDecimals + 1> kSmallPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
}  // namespace digit_tables

/// A magnitude rounded to some decimals: its integer part and its
/// decimals as an integer below 10^decimals.
struct RoundedParts {
  std::uint32_t integer;
  std::uint32_t decimals;
};

/// |x| * 10^decimals rounded to an integer, halfway cases to even, as
/// scaled_to_integer gives it, but split at the point: for a magnitude
/// `magnitude` (zero, subnormal or normal, its sign bit clear) below 2^24
/// and `decimals` from 0 to 8.
///
/// Every double operation here gives an exact result, so the caller's
/// rounding mode (fesetround) cannot change any of them, and the one
/// rounding is made by comparisons:
///  - widening to double is exact; |x| = m * 2^e with m < 2^24;
///  - the conversions to integers truncate toward zero, by the language's
///    rule and not the rounding mode, and their integers (below 2^24 and
///    below 10^8) convert back exactly;
///  - the fraction f = |x| - trunc(|x|) is exact: trunc(|x|) is a multiple
///    of 2^e as well when e < 0 (and f is 0 when e >= 0), so f is
///    (k * 2^e) with k < m, a value that a double holds;
///  - f * 10^d = k * 5^d * 2^(e+d), where k * 5^d < 2^24 * 5^8 < 2^43 fits
///    the 53 bits of a double and 2^(e+d) >= 2^-149 lies far inside its
///    range: the product is exact, and so is the scaled fraction less its
///    truncation, r below 1.
/// The scaled value then rounds up when r > 1/2, and when r = 1/2 exactly
/// only if its last digit is odd: the last decimal, or without decimals
/// the integer part (a multiple of 10^d is even for d >= 1). A carry out
/// of the decimals goes into the integer part.
inline RoundedParts rounded_parts(float magnitude, int decimals) {
  const auto d = static_cast<std::size_t>(decimals);
  const auto value = static_cast<double>(magnitude);
  auto integer = static_cast<std::uint32_t>(value);
  const double fraction = value - static_cast<double>(integer);
  const double scaled = fraction * digit_tables::kDoublePowersOfTen[d];
  auto scaled_decimals = static_cast<std::uint32_t>(scaled);
  const double rest = scaled - static_cast<double>(scaled_decimals);
  const std::uint32_t last_digit = decimals == 0 ? integer : scaled_decimals;
  scaled_decimals += (rest > 0.5 || (rest == 0.5 && (last_digit & 1) != 0)) ? 1 : 0;
  // Rounded up to 10^d: one more in the integer part, no decimals (with
  // no decimals, a rounding up is always that).
  const bool carry = scaled_decimals == digit_tables::kSmallPowersOfTen[d];
  integer += carry ? 1 : 0;
  return {integer, carry ? 0 : scaled_decimals};
}

/// The eight decimal digits of `value`, below 10^8, leading zeros
/// included, as the values 0 to 9 in the eight bytes of a word, the first
/// digit in the lowest byte (the first in memory once put_word stores it).
/// Multiplications and shifts only, each lane of the word at once: the
/// value split into two halves of four digits (the compiler's division by
/// a constant), each half into two pairs, each pair into two digits. The
/// reciprocals, rounded up, are exact for every value of their lane:
/// 10486 / 2^20 for n / 100 with n below 43690, 103 / 2^10 for n / 10
/// with n below 170; no lane's product reaches into the next.
inline std::uint64_t eight_digit_values(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (halves * 10486) >> 20 & 0x0000007F0000007F;
  const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = (pairs * 103) >> 10 & 0x000F000F000F000F;
  return tens | (pairs - tens * 10) << 8;
}

/// The digits of eight_digit_values as ASCII.
inline std::uint64_t ascii_digits(std::uint64_t digit_values) { return digit_values + 0x3030303030303030; }

/// The digits of eight_digit_values without its leading zeros: 0 for a
/// value of 0.
inline int significant_digits(std::uint64_t digit_values) { return 8 - std::countr_zero(digit_values) / 8; }

/// Stores the eight bytes of `word` at `at`, its lowest byte first.
inline void put_word(char* at, std::uint64_t word) {
  if constexpr (std::endian::native != std::endian::little) {
    for (int k = 0; k < 8; ++k) at[k] = static_cast<char>(word >> (8 * k));
  } else {
    std::memcpy(at, &word, sizeof word);
  }
}

}  // namespace textio
