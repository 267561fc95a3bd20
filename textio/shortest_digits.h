// The shortest decimal that reads back as the same single, written as
// std::to_chars(first, last, x) writes it for a finite x: the fewest
// significant digits whose value lies in the single's rounding interval
// (the one nearest the exact value where several do, halfway to even), in
// fixed form unless the exponent form ("1e-40", "1.5e+20") is strictly
// shorter; a whole number in fixed form shows the single's exact value.
//
// The digits come from the value's interval scaled by a power of ten
// with tables of 64-bit multipliers: 2^k / 5^q for the values of
// exponent from 0 up, 5^i / 2^k for those below, each bound of the interval
// one 64x32-bit product shifted. Digits are then dropped while the
// scaled bounds still differ in what is left, keeping track of whether
// the dropped ones were all zeros, which decides the ties and whether a
// bound is inside the interval.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

namespace shortest_tables {

inline constexpr int inverse_multiplier_bits = 59;  // bits of 2^k / 5^q
inline constexpr int power_multiplier_bits = 61;    // bits of 5^i / 2^k

// The bits of 5^e, 1 from e = 0 up: floor(e log2 5) + 1.
constexpr int power_of_five_bits(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359) >> 19) + 1; }
// floor(e log10 2) and floor(e log10 5), for e from 0 up.
constexpr int log10_of_power_of_two(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 78913) >> 18); }
constexpr int log10_of_power_of_five(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 732923) >> 20); }

// A single's exponent of two goes from -151 to 102 once scaled by 4: the
// scaling by 10^-q for the high exponents needs q up to 30, that by 5^i
// for the low ones i up to 47.
inline constexpr int inverse_multiplier_count = 31;
inline constexpr int power_multiplier_count = 48;

constexpr unsigned __int128 power_of_five(int e) {
  unsigned __int128 p = 1;
  for (int n = 0; n < e; ++n) p *= 5;
  return p;
}

// floor(2^(bits(5^q) - 1 + inverse_multiplier_bits) / 5^q) + 1, by long division (the
// dividend does not fit 128 bits for the larger q).
inline constexpr auto inverse_multipliers = [] {
  struct Table {
    std::uint64_t at[inverse_multiplier_count];
  } table{};
  for (int q = 0; q < inverse_multiplier_count; ++q) {
    const unsigned __int128 divisor = power_of_five(q);
    const int shift = power_of_five_bits(q) - 1 + inverse_multiplier_bits;
    unsigned __int128 rest = 1;
    std::uint64_t quotient = divisor == 1 ? 1 : 0;
    if (divisor == 1) rest = 0;
    for (int bit = 0; bit < shift; ++bit) {
      rest <<= 1;
      quotient <<= 1;
      if (rest >= divisor) {
        rest -= divisor;
        quotient |= 1;
      }
    }
    table.at[q] = quotient + 1;
  }
  return table;
}();

// 5^i cut to its top power_multiplier_bits bits (or widened to them).
inline constexpr auto power_multipliers = [] {
  struct Table {
    std::uint64_t at[power_multiplier_count];
  } table{};
  for (int i = 0; i < power_multiplier_count; ++i) {
    const unsigned __int128 p = power_of_five(i);
    const int excess = power_of_five_bits(i) - power_multiplier_bits;
    table.at[i] = static_cast<std::uint64_t>(excess >= 0 ? p >> excess : p << -excess);
  }
  return table;
}();

inline std::uint32_t multiply_shift(std::uint32_t m, std::uint64_t factor, int shift) {
  return static_cast<std::uint32_t>((static_cast<unsigned __int128>(m) * factor) >> shift);
}

inline int factors_of_five(std::uint32_t value) {
  int count = 0;
  while (value % 5 == 0) {
    value /= 5;
    ++count;
  }
  return count;
}

inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr auto powers_of_ten = [] {
  struct Table {
    std::uint64_t at[20];
  } table{};
  std::uint64_t p = 1;
  for (int n = 0; n < 20; ++n, p *= 10) table.at[n] = p;
  return table;
}();

// The digits of a value from 1 up: floor(log10(value)) + 1, from its bits'
// estimate of it (low by at most one).
inline int decimal_length(std::uint64_t value) {
  const int estimate = (std::bit_width(value) * 1233) >> 12;
  return estimate + (value >= powers_of_ten.at[estimate] ? 1 : 0);
}

// The last `count` digits of value (with leading zeros), ending just
// before `end`.
inline void write_digits(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<unsigned>(value % 100);
    value /= 100;
    end -= 2;
    std::memcpy(end, digit_pairs + 2 * pair, 2);
  }
  if (count != 0) *--end = static_cast<char>('0' + value % 10);
}

}  // namespace shortest_tables

// The shortest digits of a finite, nonzero single's magnitude: the
// value is digits * 10^exponent.
struct ShortestDecimal {
  std::uint32_t digits;
  int exponent;
};

inline ShortestDecimal shortest_decimal(std::uint32_t fraction, std::uint32_t biased_exponent) {
  using namespace shortest_tables;
  // The value is m2 * 2^e2; its interval's bounds and itself are scaled by 4.
  std::uint32_t m2;
  int e2;
  if (biased_exponent == 0) {
    m2 = fraction;
    e2 = 1 - 127 - 23 - 2;
  } else {
    m2 = fraction | (1u << 23);
    e2 = static_cast<int>(biased_exponent) - 127 - 23 - 2;
  }
  const bool bounds_inside = (m2 & 1) == 0;  // halfway reads back to even
  const std::uint32_t mv = 4 * m2;
  // The lower bound is nearer below a power of two's value.
  const std::uint32_t lower_gap = (fraction != 0 || biased_exponent <= 1) ? 1 : 0;
  const std::uint32_t mp = 4 * m2 + 2;
  const std::uint32_t mm = 4 * m2 - 1 - lower_gap;

  std::uint32_t vr, vp, vm;
  int e10;
  bool vm_trailing_zeros = false;
  bool vr_trailing_zeros = false;
  unsigned last_removed = 0;
  if (e2 >= 0) {
    const int q = log10_of_power_of_two(e2);
    e10 = q;
    const int k = inverse_multiplier_bits + power_of_five_bits(q) - 1;
    const int shift = -e2 + q + k;
    vr = multiply_shift(mv, inverse_multipliers.at[q], shift);
    vp = multiply_shift(mp, inverse_multipliers.at[q], shift);
    vm = multiply_shift(mm, inverse_multipliers.at[q], shift);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      // The digit below those kept, which the loop below would not see.
      const int l = inverse_multiplier_bits + power_of_five_bits(q - 1) - 1;
      last_removed = multiply_shift(mv, inverse_multipliers.at[q - 1], -e2 + q - 1 + l) % 10;
    }
    if (q <= 9) {
      // Only then can a bound be a multiple of 10^q (of 5^q, that is).
      if (mv % 5 == 0) {
        vr_trailing_zeros = factors_of_five(mv) >= q;
      } else if (bounds_inside) {
        vm_trailing_zeros = factors_of_five(mm) >= q;
      } else {
        vp -= factors_of_five(mp) >= q ? 1 : 0;
      }
    }
  } else {
    const int q = log10_of_power_of_five(-e2);
    e10 = q + e2;
    const int i = -e2 - q;
    const int k = power_of_five_bits(i) - power_multiplier_bits;
    int j = q - k;
    vr = multiply_shift(mv, power_multipliers.at[i], j);
    vp = multiply_shift(mp, power_multipliers.at[i], j);
    vm = multiply_shift(mm, power_multipliers.at[i], j);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      j = q - 1 - (power_of_five_bits(i + 1) - power_multiplier_bits);
      last_removed = multiply_shift(mv, power_multipliers.at[i + 1], j) % 10;
    }
    if (q <= 1) {
      // The bounds, scaled by 4, have at least q factors of two.
      vr_trailing_zeros = true;
      if (bounds_inside) {
        vm_trailing_zeros = lower_gap == 1;
      } else {
        --vp;
      }
    } else if (q < 31) {
      vr_trailing_zeros = (mv & ((1u << (q - 1)) - 1)) == 0;
    }
  }

  int removed = 0;
  std::uint32_t output;
  if (vm_trailing_zeros || vr_trailing_zeros) {
    while (vp / 10 > vm / 10) {
      vm_trailing_zeros &= vm % 10 == 0;
      vr_trailing_zeros &= last_removed == 0;
      last_removed = vr % 10;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    if (vm_trailing_zeros) {
      while (vm % 10 == 0) {
        vr_trailing_zeros &= last_removed == 0;
        last_removed = vr % 10;
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
      }
    }
    if (vr_trailing_zeros && last_removed == 5 && vr % 2 == 0) last_removed = 4;  // halfway to even
    output = vr + (((vr == vm && (!bounds_inside || !vm_trailing_zeros)) || last_removed >= 5) ? 1 : 0);
  } else {
    while (vp / 10 > vm / 10) {
      last_removed = vr % 10;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    output = vr + ((vr == vm || last_removed >= 5) ? 1 : 0);
  }
  return {output, e10 + removed};
}

// Writes a finite x as std::to_chars(out, out + 15, x) does and returns
// the end: 15 bytes are enough ("-1.1754942e-38").
inline char* write_shortest(char* out, float x) {
  using namespace shortest_tables;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  if (bits >> 31) *out++ = '-';
  const std::uint32_t fraction = bits & ((1u << 23) - 1);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xff;
  if (fraction == 0 && biased_exponent == 0) {
    *out = '0';
    return out + 1;
  }
  const ShortestDecimal decimal = shortest_decimal(fraction, biased_exponent);
  const int length = decimal_length(decimal.digits);
  const int exponent = decimal.exponent;
  // The exponent form: d[.ddd]e±XX (a single's exponent has two digits).
  const int scientific_length = length + (length > 1 ? 1 : 0) + 4;
  int fixed_length;
  if (exponent >= 0) {
    fixed_length = length + exponent;
  } else if (length > -exponent) {
    fixed_length = length + 1;
  } else {
    fixed_length = 2 - exponent;
  }
  if (fixed_length <= scientific_length) {
    if (exponent >= 0) {
      // A whole number: the single's exact value, which has as many digits
      // (below 2^24 it is the shortest digits' value, from 2^24 up an
      // integer of at most 14 digits).
      const std::uint64_t whole = biased_exponent >= 150
                                      ? static_cast<std::uint64_t>(fraction | (1u << 23)) << (biased_exponent - 150)
                                      : decimal.digits * powers_of_ten.at[exponent];
      write_digits(out + fixed_length, whole, fixed_length);
      return out + fixed_length;
    }
    char* end = out + fixed_length;
    if (length > -exponent) {
      const std::uint64_t power = powers_of_ten.at[-exponent];
      write_digits(end, decimal.digits % power, -exponent);
      out[length + exponent] = '.';
      write_digits(out + length + exponent, decimal.digits / power, length + exponent);
      return end;
    }
    // "0." and at most three zeros before the digits (else the exponent
    // form is shorter).
    std::memcpy(out, "0.0000", 6);
    write_digits(end, decimal.digits, length);
    return end;
  }
  // d.ddde±XX
  write_digits(out + length + 1, decimal.digits, length);
  out[0] = out[1];
  if (length > 1) out[1] = '.';
  char* end = out + length + (length > 1 ? 1 : 0);
  const int scientific_exponent = exponent + length - 1;
  end[0] = 'e';
  end[1] = scientific_exponent < 0 ? '-' : '+';
  const int magnitude = scientific_exponent < 0 ? -scientific_exponent : scientific_exponent;
  std::memcpy(end + 2, digit_pairs + 2 * magnitude, 2);
  return end + 4;
}

}  // namespace textio
