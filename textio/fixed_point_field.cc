#include "textio/fixed_point_field.h"

#include <bit>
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

// Integer digits of the largest single (3.4e38) plus sign and point.
constexpr std::size_t kLongestIntegerPart = 39;
constexpr std::size_t kSignAndPoint = 2;

void overflow_fill(char* field, std::size_t width) { std::memset(field, '*', width); }

// The words for not-a-number and the infinities start in the field's second
// column and are padded with blanks on the right. A field no wider than the
// spare room takes a padded image of the word whole, without a call; the
// bytes beyond the field are spare.
struct Word {
  std::string_view word;
  char image[kFieldSpareBytes];  // a blank, the word, blanks
};
constexpr Word padded(std::string_view word) {
  Word padded{word, {}};
  for (char& c : padded.image) c = ' ';
  for (std::size_t k = 0; k < word.size(); ++k) padded.image[k + 1] = word[k];
  return padded;
}
constexpr Word kNotANumber = padded("NaN");
constexpr Word kInfinity = padded("Infinity");
constexpr Word kMinusInfinity = padded("-Infinity");

void left_aligned_word(char* field, std::size_t width, const Word& word) {
  if (width < word.word.size() + 1) return overflow_fill(field, width);
  if (width <= kFieldSpareBytes) {
    std::memcpy(field, word.image, kFieldSpareBytes);
    return;
  }
  std::memset(field, ' ', width);
  std::memcpy(field + 1, word.word.data(), word.word.size());
}

// A subnormal value prints as zero in exponent form, without sign.
[[gnu::noinline]] void subnormal_as_zero(char* field, std::size_t width, std::size_t decimals) {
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

// A finite x rounded to `decimals` decimals: the digits as the fixed
// conversion writes them, the sign taken off, and a rounded zero without it.
struct RoundedDigits {
  std::string_view integer;   ///< without leading zeros: empty below 1
  std::string_view decimals;  ///< exactly `decimals` digits
  bool negative = false;      ///< the rounded value is below zero

  std::size_t size() const { return (negative ? 1 : 0) + integer.size() + 1 + decimals.size(); }
};

// Widening to double is exact, and the fixed conversion with a precision
// rounds the exact binary value, halfway cases to even. False when the
// digits do not fit in [first, last).
bool round_into(char* first, char* last, float x, int decimals, RoundedDigits& rounded) {
  const auto [end, error] = fixed_digits(first, last, x, decimals);
  if (error != std::errc{}) return false;
  std::string_view converted(first, static_cast<std::size_t>(end - first));
  if (converted.front() == '-') {
    rounded.negative = true;
    converted.remove_prefix(1);
  }
  // The conversion writes exactly `decimals` digits after its point, and no
  // point when there are none.
  const auto places = static_cast<std::size_t>(decimals);
  const std::size_t integer_size = places == 0 ? converted.size() : converted.size() - places - 1;
  rounded.integer = converted.substr(0, integer_size);
  rounded.decimals = converted.substr(converted.size() - places);
  if (rounded.integer == "0") rounded.integer = {};
  if (rounded.integer.empty() && rounded.decimals.find_first_not_of('0') == std::string_view::npos) {
    rounded.negative = false;
  }
  return true;
}

// Writes the rounded text to `out`, with a "0" before the point when asked,
// and returns its end. The text may lie over the digits: it is built from
// the back with memmove, so it must not start left of where the conversion
// started (the integer digits then move right or stay).
char* put_rounded(char* out, const RoundedDigits& rounded, bool leading_zero) {
  const std::string_view integer = rounded.integer;
  const std::string_view decimals = rounded.decimals;
  // Built from the back, so that the digits may lie under the text.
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

// A value that integer arithmetic cannot scale (more than 19 decimals, or a
// scaled value of 2^64 or more): its digits are converted into the field and
// its spare bytes, then moved right. A text longer than that cannot fit even
// without its "-0". Apart, so that the common path stays small.
[[gnu::noinline]] void edit_converted(char* field, std::size_t columns, std::size_t places, float x) {
  RoundedDigits rounded;
  if (!round_into(field, field + columns + kFieldSpareBytes, x, static_cast<int>(places), rounded) ||
      rounded.size() > columns) {
    return overflow_fill(field, columns);
  }
  const std::size_t text = rounded.size();
  const bool leading_zero = rounded.integer.empty() && text < columns;
  const std::size_t shown = text + (leading_zero ? 1 : 0);
  // Right-justified: the digits move right, then the blanks go in front.
  put_rounded(field + (columns - shown), rounded, leading_zero);
  std::memset(field, ' ', columns - shown);
}

// A finite value that is not subnormal. Apart from the words' path, which
// then needs no registers of its own.
[[gnu::noinline]] void edit_finite(char* field, std::size_t columns, std::size_t places, float x, bool negative) {
  // The point and the decimals alone need d + 1 columns.
  if (places + 1 > columns) return overflow_fill(field, columns);

  if (const std::optional<std::uint64_t> scaled = scaled_to_integer(x, static_cast<int>(places))) {
    if (!edit_scaled(field, columns, static_cast<int>(places), *scaled, negative)) overflow_fill(field, columns);
    return;
  }
  // With at most 19 decimals only a scaled value of 2^64 or more is left:
  // 20 digits at least, and the point.
  if (places <= static_cast<std::size_t>(digit_tables::kMostDecimals) && columns <= 20) {
    return overflow_fill(field, columns);
  }
  edit_converted(field, columns, places, x);
}

}  // namespace

void edit_fixed_point_into(char* field, float x, int width, int decimals) {
  const std::size_t columns = width < 0 ? 0 : static_cast<std::size_t>(width);
  const std::size_t places = decimals < 0 ? 0 : static_cast<std::size_t>(decimals);

  // The kind of value by its exponent bits: all ones for NaN and the
  // infinities, all zeros with a fraction for a subnormal.
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const bool negative = bits >> 31 != 0;
  if (exponent == 0xFF) {
    return left_aligned_word(field, columns, fraction != 0 ? kNotANumber : negative ? kMinusInfinity : kInfinity);
  }
  if (exponent == 0 && fraction != 0) return subnormal_as_zero(field, columns, places);
  edit_finite(field, columns, places, x, negative);
}

std::string edit_fixed_point(float x, int width, int decimals) {
  std::string field(static_cast<std::size_t>(width < 0 ? 0 : width) + kFieldSpareBytes, '\0');
  edit_fixed_point_into(field.data(), x, width, decimals);
  field.resize(field.size() - kFieldSpareBytes);
  return field;
}

static_assert(decimal_text_room(0) >= kLongestIntegerPart + kSignAndPoint + 1,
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

}  // namespace

char* edit_decimal_into(char* out, float x, int decimals) {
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
  RoundedDigits rounded;
  round_into(out, out + decimal_text_room(decimals), x, decimals, rounded);
  const bool leading_zero = rounded.integer.empty();
  return put_rounded(out, rounded, leading_zero);
}

std::string edit_decimal(float x, int decimals) {
  std::string text(decimal_text_room(decimals), '\0');
  text.resize(static_cast<std::size_t>(edit_decimal_into(text.data(), x, decimals) - text.data()));
  return text;
}

}  // namespace textio
