#include "textio/fixed_digits.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace textio {
namespace {

// Up to 10^19 the scaled significand fits 128 bits and the rounded result
// 64 bits; beyond, the general conversion takes over.
constexpr int kMostDecimals = 19;
constexpr int kSignificandBits = 24;

constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// |x| * 10^decimals rounded to an integer, halfway cases to even, when x is
// m * 2^-k with a fraction part (k > 0) and the result fits 64 bits.
bool scaled_and_rounded(std::uint32_t significand, int k, int decimals, std::uint64_t& rounded) {
  if (k <= 0 || k >= 128 || decimals > kMostDecimals) return false;
  using u128 = unsigned __int128;
  const u128 scaled = static_cast<u128>(significand) * power_of_ten(decimals);
  u128 quotient = scaled >> k;
  const u128 remainder = scaled - (quotient << k);
  const u128 half = static_cast<u128>(1) << (k - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  if (quotient > UINT64_MAX) return false;
  rounded = static_cast<std::uint64_t>(quotient);
  return true;
}

}  // namespace

FixedDigits fixed_digits(char* first, char* last, float x, int decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // x = significand * 2^-k; a zero counts as 0 * 2^-1.
  std::uint32_t significand = fraction;
  int k = 1;
  if (biased_exponent != 0) {
    significand |= 1u << (kSignificandBits - 1);
    k = 150 - static_cast<int>(biased_exponent);
  } else if (fraction != 0) {
    k = 149;
  }
  std::uint64_t rounded = 0;
  if (!scaled_and_rounded(significand, k, decimals, rounded)) {
    const auto [end, error] = std::to_chars(first, last, static_cast<double>(x), std::chars_format::fixed, decimals);
    return {end, error};
  }

  // The digits of the rounded integer, at least decimals + 1 of them.
  char digits[24];
  char* start = digits + sizeof digits;
  do {
    *--start = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  } while (rounded != 0);
  const auto places = static_cast<std::size_t>(decimals);
  while (static_cast<std::size_t>(digits + sizeof digits - start) < places + 1) *--start = '0';
  const auto count = static_cast<std::size_t>(digits + sizeof digits - start);
  const std::size_t integer_count = count - places;

  const std::size_t size = (negative ? 1 : 0) + count + (places > 0 ? 1 : 0);
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
  char* out = first;
  if (negative) *out++ = '-';
  std::memcpy(out, start, integer_count);
  out += integer_count;
  if (places > 0) {
    *out++ = '.';
    std::memcpy(out, start + integer_count, places);
    out += places;
  }
  return {out, std::errc{}};
}

}  // namespace textio
