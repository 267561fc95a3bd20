#include "textio/fixed_point_field.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace textio {
namespace {

// Integer digits of the largest single (3.4e38) plus sign and point.
constexpr std::size_t kLongestIntegerPart = 39;
constexpr std::size_t kSignAndPoint = 2;

std::string overflow_fill(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// The words for not-a-number and the infinities start in the field's second
// column and are padded with blanks on the right.
std::string left_aligned_word(std::string_view word, int width) {
  if (static_cast<std::size_t>(width) < word.size() + 1) return overflow_fill(width);
  std::string field(static_cast<std::size_t>(width), ' ');
  field.replace(1, word.size(), word);
  return field;
}

std::string right_justified(std::string_view text, int width) {
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field += text;
  return field;
}

// A subnormal value prints as zero in exponent form, without sign.
std::string subnormal_as_zero(int width, int decimals) {
  const long long full = static_cast<long long>(decimals) + 6;  // "0." d zeros "E+00"
  if (width < full - 1) return overflow_fill(width);
  std::string text = width == full - 1 ? "." : "0.";
  text.append(static_cast<std::size_t>(decimals), '0');
  text += "E+00";
  return right_justified(text, width);
}

// The text of a finite x rounded to `decimals` decimals, without width: a
// minus sign when the rounded value is negative, the integer digits without
// leading zeros (none below 1), the point and the decimals.
struct RoundedText {
  std::string text;
  bool negative = false;
  bool below_one = false;  ///< no integer digits: room for a "0" before the point
};

RoundedText rounded_text(float x, int decimals) {
  // Widening to double is exact, and the fixed conversion with a precision
  // rounds the exact binary value, halfway cases to even. The buffer holds
  // the longest integer part of a single, so the conversion cannot fail.
  std::string digits(kLongestIntegerPart + kSignAndPoint + static_cast<std::size_t>(decimals), '\0');
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<double>(x),
                                          std::chars_format::fixed, decimals);
  std::string_view converted(digits.data(), error == std::errc{} ? static_cast<std::size_t>(end - digits.data()) : 0);

  RoundedText rounded;
  if (!converted.empty() && converted.front() == '-') {
    rounded.negative = true;
    converted.remove_prefix(1);
  }
  const std::size_t point = converted.find('.');
  std::string_view integer_digits = converted.substr(0, point);
  const std::string_view decimal_digits =
      point == std::string_view::npos ? std::string_view{} : converted.substr(point + 1);

  if (integer_digits == "0") integer_digits = {};
  rounded.below_one = integer_digits.empty();
  const bool rounded_to_zero = rounded.below_one && decimal_digits.find_first_not_of('0') == std::string_view::npos;
  if (rounded_to_zero) rounded.negative = false;

  if (rounded.negative) rounded.text += '-';
  rounded.text += integer_digits;
  rounded.text += '.';
  rounded.text += decimal_digits;
  return rounded;
}

}  // namespace

std::string edit_fixed_point(float x, int width, int decimals) {
  if (width < 0) width = 0;
  if (decimals < 0) decimals = 0;

  if (std::isnan(x)) return left_aligned_word("NaN", width);
  if (std::isinf(x)) return left_aligned_word(x < 0 ? "-Infinity" : "Infinity", width);
  if (std::fpclassify(x) == FP_SUBNORMAL) return subnormal_as_zero(width, decimals);

  // The point and the decimals alone need d + 1 columns.
  if (static_cast<long long>(decimals) + 1 > width) return overflow_fill(width);

  RoundedText rounded = rounded_text(x, decimals);
  std::string& text = rounded.text;
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() > columns) return overflow_fill(width);
  if (rounded.below_one && text.size() < columns) text.insert(rounded.negative ? 1 : 0, 1, '0');
  return right_justified(text, width);
}

std::string edit_decimal(float x, int decimals) {
  if (decimals < 0) decimals = 0;
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  RoundedText rounded = rounded_text(x, decimals);
  if (rounded.below_one) rounded.text.insert(rounded.negative ? 1 : 0, 1, '0');
  return rounded.text;
}

}  // namespace textio
