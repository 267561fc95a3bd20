#include "textio/fixed_point_field.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "textio/fixed_digits.h"

namespace textio {
namespace {

// Bytes past a field's end that editing it writes over as it likes: a run
// of blanks or a padded word of up to this length is stored whole, without
// a call, and the standard conversion's text may run past the field before
// it is found too long. The record gives this room behind every field.
constexpr std::size_t scratch_room = 16;

// Integer digits of the largest single (3.4e38) plus sign and point.
constexpr std::size_t longest_integer_part = 39;
constexpr std::size_t sign_and_point = 2;

// Stores `count` blanks at `at`, which has room for `count + scratch_room`
// bytes, and returns their end.
char* put_blanks(char* at, std::size_t count) {
  static constexpr char blanks[scratch_room + 1] = "                ";
  if (count <= scratch_room) {
    std::memcpy(at, blanks, scratch_room);
  } else {
    std::memset(at, ' ', count);
  }
  return at + count;
}

void overflow_fill(char* field, std::size_t width) { std::memset(field, '*', width); }

// The words for not-a-number and the infinities start in the field's second
// column and are padded with blanks on the right: a field no wider than
// the scratch takes a padded image of the word whole.
struct Word {
  std::string_view word;
  char image[scratch_room];  // a blank, the word, blanks
};
constexpr Word padded(std::string_view word) {
  Word padded{word, {}};
  for (char& c : padded.image) c = ' ';
  for (std::size_t k = 0; k < word.size(); ++k) padded.image[k + 1] = word[k];
  return padded;
}
constexpr Word nan_word = padded("NaN");
constexpr Word infinity_word = padded("Infinity");
constexpr Word minus_infinity_word = padded("-Infinity");

[[gnu::noinline]] void left_aligned_word(char* field, std::size_t width, const Word& word) {
  if (width < word.word.size() + 1) return overflow_fill(field, width);
  if (width <= scratch_room) {
    std::memcpy(field, word.image, scratch_room);
    return;
  }
  std::memset(field, ' ', width);
  std::memcpy(field + 1, word.word.data(), word.word.size());
}

// A subnormal value prints as zero in exponent form, without sign.
void subnormal_as_zero(char* field, std::size_t width, std::size_t decimals) {
  const std::size_t full = decimals + 6;  // "0." d zeros "E+00"
  if (width + 1 < full) return overflow_fill(field, width);
  const std::size_t text = width == full - 1 ? full - 1 : full;
  char* at = field + (width - text);
  std::memset(field, ' ', width - text);
  if (text == full) *at++ = '0';
  *at++ = '.';
  std::memset(at, '0', decimals);
  std::memcpy(at + decimals, "E+00", 4);
}

// A finite x rounded to `decimals` decimals: the digits of the standard
// conversion, the sign taken off, and a rounded zero without it.
struct RoundedDigits {
  std::string_view integer;   ///< without leading zeros: empty below 1
  std::string_view decimals;  ///< exactly `decimals` digits
  bool negative = false;      ///< the rounded value is below zero

  std::size_t size() const { return (negative ? 1 : 0) + integer.size() + 1 + decimals.size(); }
};

// The parts of the standard conversion's text: std::to_chars with
// std::chars_format::fixed and a precision, on x widened to double.
RoundedDigits split_converted(std::string_view converted, std::size_t places) {
  RoundedDigits rounded;
  if (converted.front() == '-') {
    rounded.negative = true;
    converted.remove_prefix(1);
  }
  // The conversion writes exactly `places` digits after its point, and no
  // point when there are none.
  const std::size_t integer_size = places == 0 ? converted.size() : converted.size() - places - 1;
  rounded.integer = converted.substr(0, integer_size);
  rounded.decimals = converted.substr(converted.size() - places);
  if (rounded.integer == "0") rounded.integer = {};
  if (rounded.integer.empty() && rounded.decimals.find_first_not_of('0') == std::string_view::npos) {
    rounded.negative = false;
  }
  return rounded;
}

// Writes the rounded text to `out`, with a "0" before the point when asked,
// and returns its end. The text may lie over the digits: it is built from
// the back with memmove, so it must not start left of where the conversion
// started (the integer digits then move right or stay).
char* put_rounded(char* out, const RoundedDigits& rounded, bool leading_zero) {
  const std::string_view integer = rounded.integer;
  const std::string_view decimals = rounded.decimals;
  char* end = out + rounded.size() + (leading_zero ? 1 : 0);
  char* at = end - decimals.size();
  if (!decimals.empty()) std::memmove(at, decimals.data(), decimals.size());
  *--at = '.';
  at -= integer.size();
  if (!integer.empty()) std::memmove(at, integer.data(), integer.size());
  if (leading_zero) *--at = '0';
  if (rounded.negative) *--at = '-';
  return end;
}

// A field from |x| * 10^d as an integer: the blanks in front, then from the
// back the decimals, the point, the integer digits (none below one), a "0"
// before the point when there is room, and the sign of a value not rounded
// to zero. False when it does not fit: asterisks then.
bool edit_scaled(char* field, std::size_t columns, int places, std::uint64_t scaled, bool negative) {
  const int digits = decimal_digits(scaled);
  const int integer_digits = digits > places ? digits - places : 0;
  const bool minus = negative && scaled != 0;
  const auto text = static_cast<std::size_t>((minus ? 1 : 0) + integer_digits + 1 + places);
  if (text > columns) return false;
  const bool leading_zero = integer_digits == 0 && text < columns;

  put_blanks(field, columns - text - (leading_zero ? 1 : 0));
  char* out = put_digits_backward(field + columns, scaled, places);
  *--out = '.';
  out = put_digits_backward(out, scaled, integer_digits);
  if (leading_zero) *--out = '0';
  if (minus) *--out = '-';
  return true;
}

// The standard conversion's text at `field`, right-justified in the field:
// the digits move right, then the blanks go in front. Asterisks when it
// does not fit, even without its "-0".
void right_justify_converted(char* field, std::size_t columns, std::size_t places, const char* end) {
  const RoundedDigits rounded = split_converted({field, static_cast<std::size_t>(end - field)}, places);
  const std::size_t text = rounded.size();
  if (text > columns) return overflow_fill(field, columns);
  const bool leading_zero = rounded.integer.empty() && text < columns;
  const std::size_t shown = text + (leading_zero ? 1 : 0);
  put_rounded(field + (columns - shown), rounded, leading_zero);
  std::memset(field, ' ', columns - shown);
}

// The general editor of a field, exact for every value and count of
// decimals: x into the `columns` bytes at `field`, which have scratch_room
// bytes of scratch behind them. The words and subnormals apart, a value
// that integer arithmetic scales to 64 bits takes that way; the standard
// conversion takes what that cannot scale.
void exact_field(char* field, float x, std::size_t columns, std::size_t places) {
  // The kind of value by its exponent bits: all ones for NaN and the
  // infinities, all zeros with a fraction for a subnormal.
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const bool negative = bits >> 31 != 0;
  if (exponent == 0xFF) {
    return left_aligned_word(field, columns, fraction != 0 ? nan_word : negative ? minus_infinity_word : infinity_word);
  }
  if (exponent == 0 && fraction != 0) return subnormal_as_zero(field, columns, places);
  // The point and the decimals alone need d + 1 columns.
  if (places + 1 > columns) return overflow_fill(field, columns);

  // Integer arithmetic: |x| * 10^d as an integer of 64 bits.
  if (const std::optional<std::uint64_t> scaled = scaled_to_integer(x, static_cast<int>(places))) {
    if (!edit_scaled(field, columns, static_cast<int>(places), *scaled, negative)) overflow_fill(field, columns);
    return;
  }
  // With at most 19 decimals only a scaled value of 2^64 or more is left:
  // 20 digits at least, and the point.
  if (places <= static_cast<std::size_t>(digit_tables::most_decimals) && columns <= 20) {
    return overflow_fill(field, columns);
  }
  // The slow path: the standard conversion, into the field and its scratch.
  // Widening to double is exact, and the fixed conversion with a precision
  // rounds the exact binary value, halfway cases to even. A text longer
  // than the field and its scratch cannot fit even without its "-0".
  const auto [end, error] = std::to_chars(field, field + columns + scratch_room, static_cast<double>(x),
                                          std::chars_format::fixed, static_cast<int>(places));
  if (error != std::errc{}) return overflow_fill(field, columns);
  right_justify_converted(field, columns, places, end);
}

// The integer part of a quick field as the last bytes of a word: `shown`
// of the integer's eight ASCII digits (its "0" when it is 0 and one is
// shown), blanks in front of them, and just before them the minus sign
// when the word has room for it. A table by `shown` gives the bytes in
// front of the digits, and the place of the sign.
struct IntegerImageMasks {
  std::array<std::uint64_t, 9> front;  // the lowest 8 - shown bytes
  std::array<std::uint64_t, 9> minus;  // a blank's bits changed to a minus sign's in byte 7 - shown
};
constexpr IntegerImageMasks integer_image_masks = [] {
  IntegerImageMasks masks{};
  for (int shown = 0; shown <= 8; ++shown) {
    const auto k = static_cast<std::size_t>(shown);
    masks.front[k] = shown == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (8 - shown))) - 1;
    masks.minus[k] = shown == 8 ? 0 : std::uint64_t{' ' ^ '-'} << (8 * (7 - shown));
  }
  return masks;
}();

std::uint64_t integer_image(std::uint64_t ascii, int shown, bool minus) {
  constexpr std::uint64_t blanks = 0x2020202020202020;
  const auto k = static_cast<std::size_t>(shown);
  const std::uint64_t image = ascii ^ ((ascii ^ blanks) & integer_image_masks.front[k]);
  return image ^ (minus ? integer_image_masks.minus[k] : 0);
}

// The field of a zero or a normal value below 2^24 with at most 8
// decimals, every value of a table, from its magnitude and sign: its parts
// rounded in integers, the digits of both made at once. The
// field is laid out from the front: its integer columns (the blanks, then
// the word of the integer part, its first bytes cut off when there are
// fewer than eight columns), the point, then the word of the decimals,
// whose bytes past the field's end fall in the scratch, as do those of a
// word stored at the field's start over the point's place.
[[gnu::always_inline]] inline void quick_field(char* field, std::size_t columns, std::size_t places, float magnitude,
                                               bool negative) {
  const int decimals = static_cast<int>(places);
  const RoundedParts parts = rounded_parts(magnitude, decimals);
  const DigitWords words = digit_words(parts, decimals);
  const bool minus = negative && (parts.integer | parts.decimals) != 0;
  const std::size_t text = (minus ? 1 : 0) + static_cast<std::size_t>(words.integer_digits) + 1 + places;
  if (text > columns) return overflow_fill(field, columns);
  const int shown = words.integer_digits + (words.integer_digits == 0 && text < columns ? 1 : 0);
  const std::uint64_t image = integer_image(words.integer, shown, minus);
  const std::size_t integer_columns = columns - places - 1;
  if (integer_columns >= 8) {
    put_blanks(field, integer_columns - 8);
    // Eight digits and a minus sign: the sign in front of the word.
    if (minus && shown == 8) field[integer_columns - 9] = '-';
    put_word(field + integer_columns - 8, image);
  } else if (integer_columns > 0) {
    put_word(field, image >> (8 * (8 - integer_columns)));
  }
  field[integer_columns] = '.';
  put_word(field + integer_columns + 1, words.decimals);
}

// Eight zeros, the decimals of an integer.
constexpr std::uint64_t eight_zeros = 0x3030303030303030;

// The field of a value from 2^24 up to 2^53 with at most 8 decimals, an
// integer with no rounding to do: its digits, the point and `places`
// zeros, and the sign of a negative value, which is never a rounded zero.
// After the blanks it is laid out from the front: the sign, the word of
// the digits in front of the last eight cut to its digits, the word of the
// last eight, the point, a word of zeros. The bytes a word stores past its
// place are covered by the next; those of the last fall in the scratch.
void integer_field(char* field, std::size_t columns, std::size_t places, float magnitude, bool negative) {
  const DigitWords words = integer_digit_words(integer_value(magnitude));
  const auto leading = static_cast<std::size_t>(words.integer_digits);
  const std::size_t text = (negative ? 1 : 0) + leading + 8 + 1 + places;
  if (text > columns) return overflow_fill(field, columns);
  char* at = put_blanks(field, columns - text);
  if (negative) *at++ = '-';
  put_word(at, leading == 0 ? 0 : words.integer >> (8 * (8 - leading)));
  at += leading;
  put_word(at, words.decimals);
  at[8] = '.';
  put_word(at + 9, eight_zeros);
}

// The bits of a single without its sign: those of the smallest normal
// value.
constexpr std::uint32_t smallest_normal_bits = 0x00800000;

// The bits of the infinities without sign: every magnitude below is finite,
// every one above NaN.
constexpr std::uint32_t infinity_bits = 0x7F800000;

// The integer digits of a value of 2^53 or more: at least sixteen (2^53 is
// 9007199254740992).
constexpr std::size_t least_wide_integer_digits = 16;

// The one editor of a field: with at most 8 decimals the quick one for a
// zero or a normal value below 2^24 and the one of integers from there up
// to 2^53, and asterisks at once for a value beyond whose sixteen digits,
// point and decimals the field cannot hold; the words of NaN and the
// infinities as the general editor writes them; the general one for the
// rest.
// Inlined into each caller, the row's loop above all, whose values mostly
// take the quick ways: the rest call out.
[[gnu::always_inline]] inline void edit_field(char* field, float x, std::size_t columns, std::size_t places) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (places <= static_cast<std::size_t>(quick_decimals)) {
    if (magnitude < quick_limit_bits) {
      if (magnitude >= smallest_normal_bits || magnitude == 0) {
        return quick_field(field, columns, places, std::bit_cast<float>(magnitude), bits >> 31 != 0);
      }
    } else if (magnitude < quick_integer_limit_bits) {
      return integer_field(field, columns, places, std::bit_cast<float>(magnitude), bits >> 31 != 0);
    } else if (magnitude < infinity_bits && columns < least_wide_integer_digits + 1 + places) {
      return overflow_fill(field, columns);
    }
  }
  if (magnitude >= infinity_bits) {
    return left_aligned_word(field, columns,
                             magnitude > infinity_bits ? nan_word
                             : bits >> 31 != 0         ? minus_infinity_word
                                                       : infinity_word);
  }
  exact_field(field, x, columns, places);
}

std::size_t not_negative(int count) { return count < 0 ? 0 : static_cast<std::size_t>(count); }

}  // namespace

void detail::edit_fixed_point_field_exactly(RecordBuffer& record, float x, int width, int decimals) {
  const std::size_t columns = not_negative(width);
  exact_field(record.field(columns, scratch_room), x, columns, not_negative(decimals));
}

void edit_fixed_point_field(RecordBuffer& record, float x, int width, int decimals) {
  const std::size_t columns = not_negative(width);
  edit_field(record.field(columns, scratch_room), x, columns, not_negative(decimals));
}

void edit_fixed_point_row(RecordBuffer& record, std::span<const RowField> fields, std::span<const float> values) {
  std::size_t row_size = 0;
  for (const RowField& field : fields) row_size += field.blanks_before + field.width;
  edit_fixed_point_row(record, fields, values, row_size);
}

void edit_fixed_point_row(RecordBuffer& record, std::span<const RowField> fields, std::span<const float> values,
                          std::size_t row_size) {
  // The row's room is asked for once, with the scratch behind its last
  // field: the record's place then stays in registers while the fields are
  // edited, which bytes stored into the record could otherwise change.
  if (fields.empty()) return;
  char* at = record.field(row_size, scratch_room);
  const float* value = values.data();
  for (const RowField& field : fields) {
    // The blanks in front go in first, over the scratch of the field before.
    at = put_blanks(at, field.blanks_before);
    edit_field(at, *value++, field.width, not_negative(field.decimals));
    at += field.width;
  }
}

std::string edit_fixed_point(float x, int width, int decimals) {
  const std::size_t columns = not_negative(width);
  std::string field(columns + scratch_room, '\0');
  edit_field(field.data(), x, columns, not_negative(decimals));
  field.resize(columns);
  return field;
}

static_assert(decimal_text_room(0) >= longest_integer_part + sign_and_point + 1,
              "room for the longest integer part of a single, so the conversion cannot fail, and the 0 before the "
              "point");

namespace {

// The text of |x| * 10^d as an integer at `out`: the sign of a value not
// rounded to zero, the integer digits or a "0", the point, the decimals;
// returns its end. Written from the back once its length is known.
char* put_scaled_decimal(char* out, int places, std::uint64_t scaled, bool negative) {
  const int digits = decimal_digits(scaled);
  const int integer_digits = digits > places ? digits - places : 0;
  const bool minus = negative && scaled != 0;
  char* const end = out + (minus ? 1 : 0) + (integer_digits > 0 ? integer_digits : 1) + 1 + places;
  char* at = put_digits_backward(end, scaled, places);
  *--at = '.';
  if (integer_digits == 0) {
    *--at = '0';
  } else {
    at = put_digits_backward(at, scaled, integer_digits);
  }
  if (minus) *--at = '-';
  return end;
}

// The text of a value from 2^24 up to 2^53 with at most 8 decimals, as
// integer_field makes its field without the blanks: the sign of a negative
// value, the digits, the point and `places` zeros.
char* integer_decimal(char* out, int places, float magnitude, bool negative) {
  const DigitWords words = integer_digit_words(integer_value(magnitude));
  const int leading = words.integer_digits;
  if (negative) *out++ = '-';
  put_word(out, leading == 0 ? 0 : words.integer >> (8 * (8 - leading)));
  out += leading;
  put_word(out, words.decimals);
  out[8] = '.';
  put_word(out + 9, eight_zeros);
  return out + 9 + places;
}

static_assert(decimal_text_room(0) >= 1 + 16 + 1 + 8,
              "room for an integer text's sign, sixteen digits, point and whole word of zeros");

// Sixteen digits of a value below 10^16, leading zeros included, stored
// whole as two words at `at`.
void put_sixteen_digits(char* at, std::uint64_t value) {
  const DigitWords words = integer_digit_words(value);
  put_word(at, words.integer);
  put_word(at + 8, words.decimals);
}

// The digits of a value from 1 up to 10^16 without leading zeros, at
// `out`, one or two words stored whole (16 bytes written over at most);
// returns their end.
char* put_leading_digits(char* out, std::uint64_t value) {
  const DigitWords words = integer_digit_words(value);
  if (words.integer_digits > 0) {
    put_word(out, words.integer >> (8 * (8 - words.integer_digits)));
    put_word(out + words.integer_digits, words.decimals);
    return out + words.integer_digits + 8;
  }
  const int digits = decimal_digits(value);
  put_word(out, words.decimals >> (8 * (8 - digits)));
  return out + digits;
}

// 2^e for e from 0 to 104 as two pieces of sixteen decimal digits, the
// high piece first: below 10^32 (2^106 is the first above).
constexpr std::uint64_t sixteen_digits = 10000000000000000;
struct PowerOfTwoPieces {
  std::uint64_t high, low;
};
constexpr std::array<PowerOfTwoPieces, 105> powers_of_two = [] {
  std::array<PowerOfTwoPieces, 105> powers{};
  PowerOfTwoPieces power{0, 1};
  for (PowerOfTwoPieces& entry : powers) {
    entry = power;
    const std::uint64_t low = 2 * power.low;
    power = {2 * power.high + low / sixteen_digits, low % sixteen_digits};
  }
  return powers;
}();

// A product below 2^78 divided by 10^16: halved 16 times, then divided by
// 5^16 in 64 bits, which the compiler does by a product.
using u128 = unsigned __int128;
std::uint64_t sixteen_digits_off(u128 product) {
  return static_cast<std::uint64_t>(product >> 16) / 152587890625;  // 5^16
}

// The text of a finite value of 2^53 or more with at most 8 decimals, an
// integer as integer_decimal's values are, but of up to 39 digits (the
// largest single is below 2^128): m·2^e for m below 2^24, its digits in
// pieces of sixteen from m times 2^e's two pieces, with the carry of the
// low product into the high one; each piece's words made at once.
// Integers alone, no rounding: the caller's rounding mode has no say.
[[gnu::noinline]] char* wide_integer_decimal(char* out, int places, float magnitude, bool negative) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint64_t m = (bits & 0x7FFFFF) | 0x800000;
  const PowerOfTwoPieces& power = powers_of_two[(bits >> 23) - 150];
  const u128 low_product = static_cast<u128>(m) * power.low;  // below 2^78
  const std::uint64_t carry = sixteen_digits_off(low_product);
  const auto last = static_cast<std::uint64_t>(low_product - static_cast<u128>(carry) * sixteen_digits);
  const u128 upper = static_cast<u128>(m) * power.high + carry;  // below 2^75, 10^23
  if (negative) *out++ = '-';
  if (upper == 0) {
    out = put_leading_digits(out, last);  // 2^53 has 16 digits: all of them
  } else {
    const std::uint64_t top = sixteen_digits_off(upper);  // at most 7 digits
    const auto middle = static_cast<std::uint64_t>(upper - static_cast<u128>(top) * sixteen_digits);
    if (top == 0) {
      out = put_leading_digits(out, middle);
    } else {
      out = put_leading_digits(out, top);
      put_sixteen_digits(out, middle);
      out += 16;
    }
    put_sixteen_digits(out, last);
    out += 16;
  }
  *out++ = '.';
  for (int k = 0; k < places; ++k) *out++ = '0';
  return out;
}
static_assert(decimal_text_room(0) >= 1 + 39 + 1, "room for a wide integer's sign, 39 digits and point");
static_assert(decimal_text_room(0) >= 1 + 7 + 16 + 16,
              "room for the words of a wide integer's pieces, each stored whole before the next");

}  // namespace

char* detail::edit_decimal_beyond_quick_into(char* out, float x, int decimals) {
  if (decimals < 0) decimals = 0;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (decimals <= quick_decimals) {
    if (magnitude < quick_limit_bits)
      return quick_decimal(out, decimals, std::bit_cast<float>(magnitude), bits >> 31 != 0);
    if (magnitude < quick_integer_limit_bits) {
      return integer_decimal(out, decimals, std::bit_cast<float>(magnitude), bits >> 31 != 0);
    }
    if (magnitude < infinity_bits) {
      return wide_integer_decimal(out, decimals, std::bit_cast<float>(magnitude), bits >> 31 != 0);
    }
  }
  return detail::edit_decimal_exactly_into(out, x, decimals);
}

char* detail::edit_decimal_exactly_into(char* out, float x, int decimals) {
  if (decimals < 0) decimals = 0;
  const auto word = [out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  };
  if (std::isnan(x)) return word("NaN");
  if (std::isinf(x)) return word(x < 0 ? "-Infinity" : "Infinity");
  if (const std::optional<std::uint64_t> scaled = scaled_to_integer(x, decimals)) {
    return put_scaled_decimal(out, decimals, *scaled, std::signbit(x));
  }
  // The standard conversion, rounding as a field's does.
  const char* const end =
      std::to_chars(out, out + decimal_text_room(decimals), static_cast<double>(x), std::chars_format::fixed, decimals)
          .ptr;
  const RoundedDigits rounded =
      split_converted({out, static_cast<std::size_t>(end - out)}, static_cast<std::size_t>(decimals));
  return put_rounded(out, rounded, rounded.integer.empty());
}

std::string edit_decimal(float x, int decimals) {
  std::string text(decimal_text_room(decimals), '\0');
  text.resize(static_cast<std::size_t>(edit_decimal_into(text.data(), x, decimals) - text.data()));
  return text;
}

}  // namespace textio
