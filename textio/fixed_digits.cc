#include "textio/fixed_digits.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace textio {
namespace {

// Up to 10^19 the scaled significand fits 128 bits.
constexpr int kMostDecimals = 19;

constexpr std::array<std::uint64_t, kMostDecimals + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMostDecimals + 1> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// "00" to "99": two digits per division.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

}  // namespace

std::uint64_t power_of_ten(int n) { return kPowersOfTen[static_cast<std::size_t>(n)]; }

int decimal_digits(std::uint64_t value) {
  int digits = 0;
  while (digits <= kMostDecimals && value >= kPowersOfTen[static_cast<std::size_t>(digits)]) ++digits;
  return digits;
}

char* put_digits_backward(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2, value /= 100) {
    const char* pair = &kDigitPairs[2 * static_cast<std::size_t>(value % 100)];
    *--end = pair[1];
    *--end = pair[0];
  }
  if (count == 1) *--end = static_cast<char>('0' + value % 10);
  return end;
}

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
  // The integer digits ("0" below one), the point, exactly `decimals` digits.
  const std::uint64_t integer = *scaled / power_of_ten(decimals);
  const int integer_digits = integer == 0 ? 1 : decimal_digits(integer);
  const bool negative = std::signbit(x);
  const auto size = static_cast<std::size_t>((negative ? 1 : 0) + integer_digits + (decimals > 0 ? 1 + decimals : 0));
  if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};

  // Written from the back.
  char* out = put_digits_backward(first + size, *scaled - integer * power_of_ten(decimals), decimals);
  if (decimals > 0) *--out = '.';
  out = put_digits_backward(out, integer, integer_digits);
  if (negative) *--out = '-';
  return {first + size, std::errc{}};
}

}  // namespace textio
