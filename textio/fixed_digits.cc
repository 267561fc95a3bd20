#include "textio/fixed_digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace textio {
namespace {

// Up to 10^19 the scaled significand fits 128 bits.
constexpr int kMostDecimals = 19;

constexpr std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

std::optional<std::uint64_t> scaled_to_integer(float x, int decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // |x| = significand * 2^-k; a zero counts as 0 * 2^-1, a subnormal has k
  // of 149 and is left to the general conversion.
  std::uint32_t significand = fraction;
  int k = 1;
  if (biased_exponent != 0) {
    significand |= 1u << 23;
    k = 150 - static_cast<int>(biased_exponent);
  } else if (fraction != 0) {
    k = 149;
  }
  if (k <= 0 || k >= 128 || decimals < 0 || decimals > kMostDecimals) return std::nullopt;
  using u128 = unsigned __int128;
  const u128 scaled = static_cast<u128>(significand) * power_of_ten(decimals);
  u128 quotient = scaled >> k;
  const u128 remainder = scaled - (quotient << k);
  const u128 half = static_cast<u128>(1) << (k - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  if (quotient > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(quotient);
}

FixedDigits fixed_digits(char* first, char* last, float x, int decimals) {
  const std::optional<std::uint64_t> scaled = scaled_to_integer(x, decimals);
  if (!scaled) {
    const auto [end, error] = std::to_chars(first, last, static_cast<double>(x), std::chars_format::fixed, decimals);
    return {end, error};
  }
  // The digits, at least decimals + 1 of them.
  const auto places = static_cast<std::size_t>(decimals);
  std::size_t count = 1;
  for (std::uint64_t rest = *scaled / 10; rest != 0; rest /= 10) ++count;
  if (count < places + 1) count = places + 1;
  const bool negative = std::signbit(x);
  const std::size_t size = (negative ? 1 : 0) + count + (places > 0 ? 1 : 0);
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};

  // Written from the back: the decimals, the point, the integer digits.
  char* out = first + size;
  std::uint64_t rest = *scaled;
  for (std::size_t n = 0; n < places; ++n, rest /= 10) *--out = static_cast<char>('0' + rest % 10);
  if (places > 0) *--out = '.';
  do {
    *--out = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) *--out = '-';
  return {first + size, std::errc{}};
}

}  // namespace textio
