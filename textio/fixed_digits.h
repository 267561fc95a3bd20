// A single-precision value with a given number of decimals as an integer,
// rounded from its exact binary value, halfway cases to even, and the
// pieces that write its digits: the digits of std::to_chars(...,
// std::chars_format::fixed, decimals) on the value widened to double,
// made with integer arithmetic where the value and the decimals allow it
// (every value of the table).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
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

}  // namespace textio
