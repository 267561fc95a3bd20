// A single-precision value with a given number of decimals as an integer,
// rounded from its exact binary value, halfway cases to even, and the
// pieces that write its digits: the digits of std::to_chars(...,
// std::chars_format::fixed, decimals) on the value widened to double,
// made with integer arithmetic where the value and the decimals allow it
// (every value of the table). The values of a table's fields, below 2^24
// with at most 8 decimals, have a quicker way still: their integer part and
// decimals rounded apart, and their digits made eight or sixteen at once;
// those from 2^24 up to 2^53 are integers, whose sixteen digits at most are
// made the same way.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace textio {

namespace digit_tables {
// Up to 10^19 the scaled significand fits 128 bits.
inline constexpr int most_decimals = 19;

inline constexpr std::array<std::uint64_t, most_decimals + 1> powers_of_ten = [] {
  std::array<std::uint64_t, most_decimals + 1> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// "00" to "99": two digits per division.
inline constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();
}  // namespace digit_tables

/// 10^n, for n from 0 to 19.
inline std::uint64_t power_of_ten(int n) { return digit_tables::powers_of_ten[static_cast<std::size_t>(n)]; }

/// The number of decimal digits of `value`; none for 0. From the count of
/// its bits (log10(2) is about 1233/4096), then one comparison.
inline int decimal_digits(std::uint64_t value) {
  const int guess = std::bit_width(value) * 1233 >> 12;
  return guess + (value >= digit_tables::powers_of_ten[static_cast<std::size_t>(guess)] ? 1 : 0);
}

namespace digit_tables {
// Four digits from a value below 10^4 at `at`, as two pairs.
inline void put_four_digits(char* at, std::uint32_t value) {
  const char* high = &digit_pairs[2 * static_cast<std::size_t>(value / 100)];
  const char* low = &digit_pairs[2 * static_cast<std::size_t>(value % 100)];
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
    const char* pair = &digit_tables::digit_pairs[2 * static_cast<std::size_t>(value % 100)];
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
  if (biased_exponent == 0xFF || decimals < 0 || decimals > digit_tables::most_decimals) return std::nullopt;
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
inline constexpr int quick_decimals = 8;
inline constexpr std::uint32_t quick_limit_bits = 0x4B800000;

namespace digit_tables {
inline constexpr std::array<std::uint32_t, quick_decimals + 1> small_powers_of_ten = {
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
/// Integers alone, so that no rounding mode (fesetround) has a say:
/// |x| = m * 2^-k with m < 2^24, its integer part m >> k and its fraction
/// f, the bits of m below 2^k, held exactly as f * 2^64 in a word (k is at
/// most 63). Scaled by 10^d that is f * 10^d * 2^64, below 2^64 * 10^8 and
/// exact in 128 bits: its high word is the decimals, truncated, its low
/// word what lies below the last decimal, in units of 2^-64 of it. Half a
/// unit is 2^63: the decimals round up above it, and at it exactly only
/// when their last digit is odd (the integer part's without decimals; a
/// multiple of 10^d is even for d >= 1). That is one addition in 128 bits,
/// whose carry into the high word is the rounding up. A carry out of the
/// decimals goes into the integer part. The one rounding of the exact
/// value is this; nothing before it rounds.
inline RoundedParts rounded_parts(float magnitude, int decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t biased_exponent = bits >> 23;
  // Below 2^-40 (k beyond 63), zeros and subnormals with them, even 8
  // decimals give less than half a unit: zero.
  if (biased_exponent < 87) return {0, 0};
  const auto d = static_cast<std::size_t>(decimals);
  const std::uint64_t significand = (bits & 0x7FFFFF) | 0x800000;
  const auto k = static_cast<int>(150 - biased_exponent);
  auto integer = static_cast<std::uint32_t>(significand >> k);
  // m * 2^(64-k) modulo 2^64, in two shifts, as one of 64 is not defined.
  const std::uint64_t fraction = (significand << 1) << (63 - k);
  using u128 = unsigned __int128;
  const u128 scaled = static_cast<u128>(fraction) * digit_tables::powers_of_ten[d];
  const auto truncated = static_cast<std::uint32_t>(scaled >> 64);
  const std::uint32_t last_digit = decimals == 0 ? integer : truncated;
  // What lies below the last decimal, plus 2^63 - 1 and one more for an
  // odd last digit, reaches 2^64, a carry into the decimals, exactly when
  // it is above half a unit, or half a unit with an odd last digit.
  const std::uint64_t bias = (std::uint64_t{1} << 63) - 1 + (last_digit & 1);
  auto scaled_decimals = static_cast<std::uint32_t>((scaled + bias) >> 64);
  // Rounded up to 10^d: one more in the integer part, no decimals (with
  // no decimals, a rounding up is always that).
  const bool carry = scaled_decimals == digit_tables::small_powers_of_ten[d];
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
inline int significant_digits(std::uint64_t digit_values) {
  return 8 - static_cast<int>(static_cast<unsigned>(std::countr_zero(digit_values)) / 8);
}

/// The digits of a value rounded to at most 8 decimals: its integer part
/// and its decimals each as the ASCII digits of a word, the first in its
/// lowest byte.
struct DigitWords {
  std::uint64_t integer;   ///< the integer part's eight digits, leading zeros included
  std::uint64_t decimals;  ///< the decimals, then zeros up to eight digits
  int integer_digits;      ///< the integer part's digits without its leading zeros: none for 0
};

/// The digits of `parts` with `decimals` decimals. With SSE2, which every
/// x86-64 processor has, the sixteen digits are made at once, one lane of
/// the register each, in the steps of eight_digit_values; without it, by
/// eight_digit_values twice.
inline DigitWords digit_words(const RoundedParts& parts, int decimals) {
  // The decimals as the leading digits of eight.
  const std::uint32_t decimal_word =
      parts.decimals * digit_tables::small_powers_of_ten[static_cast<std::size_t>(quick_decimals - decimals)];
#if defined(__SSE2__) && defined(__x86_64__)
  // The integer part in the low 64-bit lane, the decimals in the high one,
  // each split into its halves of four digits, the first half in the low
  // 32 bits: n / 10^4 is the product with 0xD1B71759 shifted right by 45
  // (the compiler's own reciprocal, exact for every 32-bit n).
  const __m128i values = _mm_set_epi64x(decimal_word, parts.integer);
  const __m128i first = _mm_srli_epi64(_mm_mul_epu32(values, _mm_set1_epi64x(0xD1B71759)), 45);
  const __m128i halves =
      _mm_or_si128(first, _mm_slli_epi64(_mm_sub_epi64(values, _mm_mul_epu32(first, _mm_set1_epi64x(10000))), 32));
  // Each half, below 10^4 in the low 16 bits of its 32: n / 100 is the high
  // half of n * 5243 shifted right by 3 (exact below 43690), left in the
  // low 16 bits, the rest moved to the high ones.
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(halves, _mm_set1_epi32(5243)), 3);
  const __m128i pairs =
      _mm_or_si128(hundreds, _mm_slli_epi32(_mm_sub_epi16(halves, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100))), 16));
  // Each pair, below 100 in 16 bits: n / 10 is the high half of n * 6554
  // (exact below 16384), left in the low byte, the units in the high one.
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits =
      _mm_or_si128(tens, _mm_slli_epi16(_mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10))), 8));
  // The integer part's leading zeros: the zero bytes of the low lane in
  // front of its first other digit.
  const __m128i ascii = _mm_add_epi8(digits, _mm_set1_epi8('0'));
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(ascii)),
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(ascii, ascii))),
          textio::decimal_digits(parts.integer)};
#else
  const std::uint64_t integer = eight_digit_values(parts.integer);
  return {ascii_digits(integer), ascii_digits(eight_digit_values(decimal_word)), significant_digits(integer)};
#endif
}

// ---- From 2^24 to 2^53 with at most 8 decimals: integers. ----

/// The bits of the least magnitude (2^53) from which a value is no longer
/// edited as an integer of at most sixteen digits. From 2^24 on a single
/// has no fraction bits: it is m * 2^e with m below 2^24 and e from 1, an
/// integer that 64 bits hold exactly, of eight digits at least (2^24 is
/// 16777216) and of sixteen at most (2^53 is below 10^16).
inline constexpr std::uint32_t quick_integer_limit_bits = 0x5A000000;

/// The integer value of a magnitude from 2^24 up to 2^53 (its sign bit
/// clear, its bits from quick_limit_bits up to quick_integer_limit_bits).
inline std::uint64_t integer_value(float magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint64_t significand = (bits & 0x7FFFFF) | 0x800000;
  return significand << ((bits >> 23) - 150);
}

/// The digits of an integer from 2^24 up to 10^16, as digit_words makes
/// those of a rounded value: the eight in front of its last eight as the
/// integer word (integer_digits of them without leading zeros, none below
/// 10^8), its last eight as the decimals word.
inline DigitWords integer_digit_words(std::uint64_t value) {
  constexpr std::uint64_t eight_digits = 100000000;
  return digit_words(
      {static_cast<std::uint32_t>(value / eight_digits), static_cast<std::uint32_t>(value % eight_digits)},
      quick_decimals);
}

/// Stores the eight bytes of `word` at `at`, its lowest byte first.
inline void put_word(char* at, std::uint64_t word) {
  if constexpr (std::endian::native != std::endian::little) {
    for (int k = 0; k < 8; ++k) at[k] = static_cast<char>(word >> (8 * k));
  } else {
    std::memcpy(at, &word, sizeof word);
  }
}

/// The text of a magnitude below 2^24 (a subnormal too, its sign bit
/// clear) with `places` decimals, 0 to 8, rounded as rounded_parts rounds
/// it, as a fixed-point field shows it without its blanks: the sign of a
/// negative value not rounded to zero, the word of the integer part cut to
/// its digits (at least its "0"), the point, the word of the decimals,
/// whose bytes past the text lie in its room: 18 bytes from `out` are
/// written over. Returns the text's end.
inline char* quick_decimal(char* out, int places, float magnitude, bool negative) {
  const RoundedParts parts = rounded_parts(magnitude, places);
  const DigitWords words = digit_words(parts, places);
  const int shown = words.integer_digits > 0 ? words.integer_digits : 1;
  if (negative && (parts.integer | parts.decimals) != 0) *out++ = '-';
  put_word(out, words.integer >> (8 * (8 - shown)));
  out[shown] = '.';
  put_word(out + shown + 1, words.decimals);
  return out + shown + 1 + places;
}

}  // namespace textio
