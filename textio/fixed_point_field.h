// Fixed-point editing of single-precision values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "textio/fixed_digits.h"
#include "textio/record_buffer.h"

namespace textio {

/// `x` edited into a field of exactly `width` characters with `decimals`
/// decimals: correctly rounded from the exact binary value (halfway cases
/// to even), right-justified; NaN and infinities left-aligned after one
/// blank; subnormals as zero in exponent form; asterisks when it does not fit.
/// A negative `width` or `decimals` is taken as 0.
std::string edit_fixed_point(float x, int width, int decimals);

/// The same field edited in place, at the record's current position, which
/// then lies past it. Allocates nothing once the record has room.
void edit_fixed_point_field(RecordBuffer& record, float x, int width, int decimals);

/// A field of a row of fixed-point fields, and the blanks in front of it.
struct RowField {
  std::size_t blanks_before;  ///< from the end of the field before it
  std::size_t width;
  int decimals;
};

/// The fields of a row edited in place one after the other, each after its
/// blanks, from the record's current position, a value each; the position
/// then lies past the last field. `values` holds one value per field.
void edit_fixed_point_row(RecordBuffer& record, std::span<const RowField> fields, std::span<const float> values);
/// The same for a row whose size, the sum of its fields' blanks in front
/// and widths, is known beforehand, as a resolved layout knows it.
void edit_fixed_point_row(RecordBuffer& record, std::span<const RowField> fields, std::span<const float> values,
                          std::size_t row_size);

/// `x` rounded to `decimals` decimals as a fixed-point field rounds it
/// (halfway cases to even, a rounded zero without minus sign), but with no
/// width: all its digits, a "0" before the point below 1, a subnormal value
/// rounded like any other. "NaN", "Infinity" and "-Infinity" for the rest.
/// A negative `decimals` is taken as 0.
std::string edit_decimal(float x, int decimals);

/// Bytes that edit_decimal_into may use for `decimals` decimals (a negative
/// count taken as 0): the longest integer part of a single (39 digits),
/// sign, point, a "0" before it and the decimals.
constexpr std::size_t decimal_text_room(int decimals) {
  return 42 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
}

namespace detail {
/// edit_decimal_into for the values that its quick way inline leaves.
char* edit_decimal_beyond_quick_into(char* out, float x, int decimals);
}  // namespace detail

/// The text of edit_decimal written at `out`, which has room for
/// decimal_text_room(decimals) bytes; returns the text's end. Allocates
/// nothing. The values of a table, below 2^24 with at most 8 decimals,
/// are edited inline, in the caller's own loop; the rest by a call.
inline char* edit_decimal_into(char* out, float x, int decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude < quick_limit_bits && decimals >= 0 && decimals <= quick_decimals) {
    return quick_decimal(out, decimals, std::bit_cast<float>(magnitude), bits >> 31 != 0);
  }
  return detail::edit_decimal_beyond_quick_into(out, x, decimals);
}

static_assert(decimal_text_room(0) >= 1 + 8 + 1 + 8,
              "room for a quick text's sign, integer word, point and whole word of decimals");

namespace detail {
/// The general exact editor alone, without the quick ways that a zero or a
/// normal value below 2^24 and an integer from 2^24 up to 2^53, each with
/// at most 8 decimals, take: the same bytes as edit_fixed_point_field and
/// edit_decimal_into for every value, for the tests to hold the quick ways
/// against.
void edit_fixed_point_field_exactly(RecordBuffer& record, float x, int width, int decimals);
char* edit_decimal_exactly_into(char* out, float x, int decimals);
}  // namespace detail

}  // namespace textio
