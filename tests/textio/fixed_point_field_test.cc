#include "textio/fixed_point_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/fixed_digits.h"

namespace textio {
namespace {

// A decimal literal that names a single exactly; a literal that is not
// exactly representable stops the build instead of silently rounding.
consteval float exact_single(double value) {
  const auto single = static_cast<float>(value);
  if (static_cast<double>(single) != value) throw "not an exact single-precision value";
  return single;
}

constexpr float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

constexpr float quiet_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float positive_infinity = std::numeric_limits<float>::infinity();
constexpr float largest_single = std::numeric_limits<float>::max();  // 340282346638528859811704183484516925440

struct FieldCase {
  float value;
  int width;
  int decimals;
  std::string_view field;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value) << std::dec << " (" << c.value << ") w "
      << c.width << " d " << c.decimals << " -> \"" << c.field << '"';
}

class EditFixedPoint : public testing::TestWithParam<FieldCase> {};

TEST_P(EditFixedPoint, GivesTheField) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(edit_fixed_point(c.value, c.width, c.decimals), c.field);
}

// In place, over bytes left by an earlier record and between other bytes
// of the record: the field is the same, and what lies before it stays.
// A skip after it passes over the bytes behind it, which are blanks then.
TEST_P(EditFixedPoint, InPlaceOverOldBytesGivesTheSameFieldAndStaysInItsPlace) {
  const FieldCase& c = GetParam();
  RecordBuffer record;
  record.start();
  record.write(std::string(static_cast<std::size_t>(c.width) + 40, '#'));
  record.start();
  record.write("<");
  edit_fixed_point_field(record, c.value, c.width, c.decimals);
  record.skip(3);
  record.write(">");
  EXPECT_EQ(record.record(), "<" + std::string(c.field) + "   >");
}

// Values of the kind the table produces, in the table's own fields.
// clang-format off
INSTANTIATE_TEST_SUITE_P(TableValues, EditFixedPoint, testing::Values(
    FieldCase{100.0f, 9, 3, "  100.000"},
    FieldCase{-50.0f, 9, 3, "  -50.000"},
    FieldCase{exact_single(0.101325266063213348388671875), 12, 8, "  0.10132527"},
    FieldCase{exact_single(10332.3017578125), 14, 5, "   10332.30176"},
    FieldCase{exact_single(0.001043708063662052154541015625), 12, 8, "  0.00104371"},
    FieldCase{exact_single(1.67299687862396240234375), 11, 7, "  1.6729969"},
    FieldCase{exact_single(0.597729742527008056640625), 10, 6, "  0.597730"},
    FieldCase{exact_single(206.30517578125), 11, 7, "206.3051758"},
    FieldCase{exact_single(-0.0093407295644283294677734375), 11, 7, " -0.0093407"},
    FieldCase{exact_single(0.0625), 9, 3, "    0.062"},
    FieldCase{exact_single(0.1875), 9, 3, "    0.188"},
    FieldCase{exact_single(99.999603271484375), 9, 3, "  100.000"},
    FieldCase{exact_single(-0.00039999998989515006542205810546875), 9, 3, "    0.000"},
    FieldCase{exact_single(-0.000600000028498470783233642578125), 9, 3, "   -0.001"},
    FieldCase{2.66e-15f, 12, 8, "  0.00000000"},
    FieldCase{-0.0f, 9, 3, "    0.000"},
    FieldCase{1234567.0f, 9, 3, "*********"},
    FieldCase{5.47e23f, 11, 7, "***********"},
    FieldCase{quiet_nan, 12, 8, " NaN        "},
    FieldCase{positive_infinity, 12, 8, " Infinity   "},
    FieldCase{-positive_infinity, 12, 8, " -Infinity  "},
    FieldCase{from_bits(0x000116C2), 14, 5, "   0.00000E+00"},  // about 1e-40
    FieldCase{from_bits(0x000116C2), 12, 8, "************"}));
// clang-format on

// Exact ties go to the even last digit; everything else rounds the exact
// binary value, whose digits may differ from its shortest decimal form.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounding, EditFixedPoint, testing::Values(
    FieldCase{exact_single(-0.0625), 9, 3, "   -0.062"},
    FieldCase{exact_single(0.125), 5, 2, " 0.12"},
    FieldCase{exact_single(0.375), 5, 2, " 0.38"},
    FieldCase{exact_single(2.5), 3, 0, " 2."},
    FieldCase{exact_single(3.5), 3, 0, " 4."},
    FieldCase{exact_single(-2.5), 3, 0, "-2."},
    // 0.5 ties down to 0, and a rounded zero carries no sign.
    FieldCase{exact_single(0.5), 3, 0, " 0."},
    FieldCase{exact_single(-0.5), 3, 0, " 0."},
    // 0.015f lies just below the tie its shortest form "0.015" suggests.
    FieldCase{exact_single(0.014999999664723873138427734375), 5, 2, " 0.01"},
    // 0.1f printed with more digits than a single carries: all exact.
    FieldCase{exact_single(0.100000001490116119384765625), 13, 10, " 0.1000000015"},
    FieldCase{exact_single(0.100000001490116119384765625), 29, 27, "0.100000001490116119384765625"},
    FieldCase{0.0f, 2, 0, "0."}));
// clang-format on

// The "0" before the point is written only when there is room for it.
// clang-format off
INSTANTIATE_TEST_SUITE_P(LeadingZero, EditFixedPoint, testing::Values(
    FieldCase{0.5f, 8, 7, ".5000000"},
    FieldCase{-0.5f, 9, 7, "-.5000000"},
    FieldCase{0.5f, 9, 7, "0.5000000"},
    FieldCase{-0.5f, 10, 7, "-0.5000000"},
    FieldCase{0.5f, 7, 7, "*******"},
    FieldCase{-0.5f, 8, 7, "********"},
    // Rounds to zero in a field it fills: neither sign nor "0".
    FieldCase{exact_single(-0.00039999998989515006542205810546875), 4, 3, ".000"}));
// clang-format on

// Rounding up across a power of ten gains an integer digit, which may no
// longer fit.
// clang-format off
INSTANTIATE_TEST_SUITE_P(PowerOfTen, EditFixedPoint, testing::Values(
    FieldCase{exact_single(-99.999603271484375), 9, 3, " -100.000"},
    FieldCase{exact_single(-99.999603271484375), 8, 3, "-100.000"},
    FieldCase{exact_single(-99.999603271484375), 7, 3, "*******"},
    FieldCase{exact_single(9.99999904632568359375), 8, 5, "10.00000"},
    FieldCase{exact_single(9.99999904632568359375), 7, 5, "*******"},
    FieldCase{exact_single(9.99999904632568359375), 8, 6, "9.999999"},
    FieldCase{exact_single(0.99999988079071044921875), 5, 3, "1.000"},
    FieldCase{exact_single(0.99999988079071044921875), 4, 3, "****"}));
// clang-format on

// Integers from 2^23 on are exact; a value scaled to 2^64 or more has at
// least 20 digits and the point.
// clang-format off
INSTANTIATE_TEST_SUITE_P(LargeIntegers, EditFixedPoint, testing::Values(
    FieldCase{exact_single(16777216.0), 14, 5, "16777216.00000"},           // 2^24
    FieldCase{exact_single(8589934592.0), 14, 3, "8589934592.000"},         // 2^33
    FieldCase{exact_single(8589934592.0), 13, 3, "*************"},
    FieldCase{exact_single(-8589934592.0), 15, 3, "-8589934592.000"},
    FieldCase{exact_single(9999999980506447872.0), 20, 0, "9999999980506447872."},  // below 2^64
    FieldCase{exact_single(18446744073709551616.0), 20, 0, "********************"},  // 2^64
    FieldCase{exact_single(18446744073709551616.0), 21, 0, "18446744073709551616."},
    FieldCase{exact_single(-18446744073709551616.0), 23, 0, " -18446744073709551616."},
    FieldCase{exact_single(1099511627776.0), 20, 8, "********************"},  // 2^40 * 10^8 beyond 2^64
    FieldCase{exact_single(1099511627776.0), 22, 8, "1099511627776.00000000"}));
// clang-format on

// The largest single has 39 integer digits.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Largest, EditFixedPoint, testing::Values(
    FieldCase{largest_single, 48, 8, "340282346638528859811704183484516925440.00000000"},
    FieldCase{-largest_single, 49, 8, "-340282346638528859811704183484516925440.00000000"},
    FieldCase{largest_single, 47, 8, "***********************************************"},
    FieldCase{largest_single, 50, 8, "  340282346638528859811704183484516925440.00000000"},
    FieldCase{largest_single, 70, 30,
              "340282346638528859811704183484516925440.000000000000000000000000000000"}));
// clang-format on

// Not-a-number and the infinities: left-aligned after one blank, whatever
// the sign bit or payload of a NaN and whatever the decimals.
// clang-format off
INSTANTIATE_TEST_SUITE_P(NotANumberAndInfinity, EditFixedPoint, testing::Values(
    FieldCase{from_bits(0xFFC00000), 12, 8, " NaN        "},  // sign bit set
    FieldCase{from_bits(0x7F800001), 5, 8, " NaN "},          // signalling, payload 1
    FieldCase{quiet_nan, 4, 0, " NaN"},
    FieldCase{quiet_nan, 3, 0, "***"},
    FieldCase{positive_infinity, 9, 3, " Infinity"},
    FieldCase{positive_infinity, 8, 3, "********"},
    FieldCase{-positive_infinity, 10, 6, " -Infinity"},
    FieldCase{-positive_infinity, 9, 3, "*********"},
    FieldCase{quiet_nan, 16, 3, " NaN            "},       // as wide as the spare room
    FieldCase{positive_infinity, 17, 3, " Infinity        "},  // wider
    FieldCase{-positive_infinity, 24, 6, " -Infinity              "}));
// clang-format on

// Subnormals show zero in exponent form without sign; the smallest normal
// value is edited in fixed form.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Subnormal, EditFixedPoint, testing::Values(
    FieldCase{from_bits(0x00000001), 14, 5, "   0.00000E+00"},  // smallest
    FieldCase{from_bits(0x80000001), 14, 5, "   0.00000E+00"},  // its negative
    FieldCase{from_bits(0x007FFFFF), 11, 5, "0.00000E+00"},     // largest
    FieldCase{from_bits(0x807FFFFF), 10, 5, ".00000E+00"},      // w = d + 5
    FieldCase{from_bits(0x007FFFFF), 9, 5, "*********"},        // w < d + 5
    FieldCase{from_bits(0x00000001), 6, 0, "0.E+00"},
    FieldCase{from_bits(0x00000001), 5, 0, ".E+00"},
    FieldCase{from_bits(0x00800000), 14, 5, "       0.00000"},  // smallest normal
    FieldCase{from_bits(0x80800000), 14, 5, "       0.00000"}));
// clang-format on

// Editing a field writes past its end, into room the record must give it:
// a field or a row of fields at the end of records of every length across
// the buffer's first growth, by each path. A write beyond that room is a
// heap overflow that the sanitizer build reports.
TEST(EditInPlace, AtTheEndOfARecordOfAnyLengthStaysInTheRecordsRoom) {
  const FieldCase cases[] = {
      {100.0f, 9, 3, "  100.000"},                                             // scaled to an integer
      {quiet_nan, 4, 0, " NaN"},                                                    // a padded word
      {exact_single(18446744073709551616.0), 21, 0, "18446744073709551616."},  // the standard conversion
      {largest_single, 47, 8, "***********************************************"},    // its text too long
  };
  const RowField row[] = {{.blanks_before = 1, .width = 9, .decimals = 3},
                          {.blanks_before = 2, .width = 4, .decimals = 0}};
  const float row_values[] = {-50.0f, quiet_nan};
  for (std::size_t before = 200; before <= 300; ++before) {
    SCOPED_TRACE(before);
    const std::string front(before, 'k');
    for (const FieldCase& c : cases) {
      RecordBuffer record;
      record.start();
      record.write(front);
      edit_fixed_point_field(record, c.value, c.width, c.decimals);
      ASSERT_EQ(record.record(), front + std::string(c.field));
    }
    RecordBuffer record;
    record.start();
    record.write(front);
    edit_fixed_point_row(record, row, row_values);
    ASSERT_EQ(record.record(), front + "   -50.000   NaN");
  }
}

// The same rounding without a width: all the digits, a "0" before the point
// below 1, a subnormal rounded like any other value.
struct DecimalCase {
  float value;
  int decimals;
  std::string_view text;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
  *os << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value) << std::dec << " d " << c.decimals << " -> \""
      << c.text << '"';
}

class EditDecimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(EditDecimal, GivesTheRoundedDigits) {
  const DecimalCase& c = GetParam();
  EXPECT_EQ(edit_decimal(c.value, c.decimals), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, EditDecimal, testing::Values(
    // The 100 °C row, field by field.
    DecimalCase{100.0f, 3, "100.000"},
    DecimalCase{exact_single(0.101325266063213348388671875), 8, "0.10132527"},
    DecimalCase{exact_single(10332.3017578125), 5, "10332.30176"},
    DecimalCase{exact_single(0.597729742527008056640625), 6, "0.597730"},
    DecimalCase{-50.0f, 3, "-50.000"},
    // Halfway cases to even; a rounded zero without its minus sign.
    DecimalCase{exact_single(0.0625), 3, "0.062"},
    DecimalCase{exact_single(0.1875), 3, "0.188"},
    DecimalCase{exact_single(-0.00039999998989515006542205810546875), 3, "0.000"},
    DecimalCase{exact_single(-0.000600000028498470783233642578125), 3, "-0.001"},
    DecimalCase{-0.0f, 3, "0.000"},
    DecimalCase{exact_single(-0.5), 7, "-0.5000000"},  // a field of 9 would drop the "0"
    // Too wide for any field: v2 at -50 °C, 1234567, the largest single.
    DecimalCase{exact_single(15999.8828125), 7, "15999.8828125"},
    DecimalCase{1234567.0f, 3, "1234567.000"},
    DecimalCase{largest_single, 0, "340282346638528859811704183484516925440."},
    // Integers of 2^53 and more, exact in 128 bits: 2^53, 2^64, 2^100 and
    // 2^127, whose digits are known, and the largest single again with the
    // most decimals of the quick ways.
    DecimalCase{exact_single(9007199254740992.0), 2, "9007199254740992.00"},
    DecimalCase{exact_single(-18446744073709551616.0), 3, "-18446744073709551616.000"},
    DecimalCase{exact_single(1267650600228229401496703205376.0), 7, "1267650600228229401496703205376.0000000"},
    DecimalCase{exact_single(170141183460469231731687303715884105728.0), 1,
                "170141183460469231731687303715884105728.0"},
    DecimalCase{-largest_single, 8, "-340282346638528859811704183484516925440.00000000"},
    // Either side of what integer arithmetic scales: below 2^64 and at most
    // 19 decimals.
    DecimalCase{exact_single(9223372036854775808.0), 0, "9223372036854775808."},
    DecimalCase{exact_single(18446744073709551616.0), 0, "18446744073709551616."},
    DecimalCase{exact_single(0.5), 19, "0.5000000000000000000"},
    DecimalCase{exact_single(-0.5), 20, "-0.50000000000000000000"},
    // Subnormals round like any other value.
    DecimalCase{from_bits(0x00000001), 8, "0.00000000"},
    DecimalCase{from_bits(0x807FFFFF), 5, "0.00000"},
    DecimalCase{quiet_nan, 8, "NaN"},
    DecimalCase{-quiet_nan, 8, "NaN"},
    DecimalCase{positive_infinity, 5, "Infinity"},
    DecimalCase{-positive_infinity, 7, "-Infinity"}));
// clang-format on

// ---- The quick way against the general exact editor. ----

// A value's field edited by edit_fixed_point_field and by the general
// exact editor alone, and its text without a width by edit_decimal_into
// and by that editor: the same bytes for every value.
class QuickAgainstExact {
 public:
  std::string_view field(float x, int width, int decimals) {
    quick_.start();
    edit_fixed_point_field(quick_, x, width, decimals);
    return quick_.record();
  }
  std::string_view exact_field(float x, int width, int decimals) {
    exact_.start();
    detail::edit_fixed_point_field_exactly(exact_, x, width, decimals);
    return exact_.record();
  }
  std::string_view text(float x, int decimals) {
    return {quick_text_, static_cast<std::size_t>(edit_decimal_into(quick_text_, x, decimals) - quick_text_)};
  }
  std::string_view exact_text(float x, int decimals) {
    return {exact_text_,
            static_cast<std::size_t>(detail::edit_decimal_exactly_into(exact_text_, x, decimals) - exact_text_)};
  }

 private:
  RecordBuffer quick_;
  RecordBuffer exact_;
  char quick_text_[decimal_text_room(12)];
  char exact_text_[decimal_text_room(12)];
};

std::string describe(float x, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "bits 0x%08x w %d d %d", std::bit_cast<std::uint32_t>(x), width, decimals);
  return text;
}

// The widths of the table's fields and of the energy columns.
constexpr int field_widths[] = {9, 10, 11, 12, 13, 14};

// x in every one of those widths and as its text without a width: the
// same bytes from the quick way as from the general exact editor.
void expect_every_width_exact(QuickAgainstExact& editors, float x, int decimals) {
  for (const int width : field_widths) {
    ASSERT_EQ(editors.field(x, width, decimals), editors.exact_field(x, width, decimals))
        << describe(x, width, decimals);
  }
  ASSERT_EQ(editors.text(x, decimals), editors.exact_text(x, decimals)) << describe(x, 0, decimals);
}

// Integers from 2^24 up to 2^53, where the quick way of integers could go
// wrong: either side of 2^24, where it starts, of 2^53, where it ends, and
// of each power of ten from 10^8 to 10^15, where the count of digits
// changes (10^8 is where the digits in front of the last eight start), the
// largest single below 2^53, both signs of each.
std::vector<float> integer_hard_values() {
  std::vector<float> values;
  const auto both_signs = [&values](float x) {
    values.push_back(x);
    values.push_back(-x);
  };
  for (const std::uint32_t middle : {quick_limit_bits, quick_integer_limit_bits}) {
    for (std::uint32_t bits = middle - 8; bits <= middle + 8; ++bits) both_signs(from_bits(bits));
  }
  for (double power = 1e8; power <= 1e15; power *= 10) {
    const auto near = static_cast<float>(power);
    both_signs(near);
    float below = near;
    float above = near;
    for (int step = 0; step < 3; ++step) {
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, positive_infinity);
      both_signs(below);
      both_signs(above);
    }
  }
  both_signs(exact_single(9007198717870080.0));  // (2^24 - 1) * 2^29, the largest below 2^53
  both_signs(exact_single(99999992.0));
  both_signs(exact_single(100000000.0));
  return values;
}

// Integers from 2^53 to the largest single, which the wide way writes in
// pieces of sixteen digits: either side of each power of ten from 10^16 to
// 10^38, where the count of digits changes and (at 10^16 and 10^32) the
// pieces begin, either side of 2^64 and of 2^75, and the largest
// singles, both signs of each.
std::vector<float> wide_integer_hard_values() {
  std::vector<float> values;
  const auto around = [&values](float middle) {
    float below = middle;
    float above = middle;
    for (int step = 0; step < 3; ++step) {
      for (const float x : {below, above}) {
        values.push_back(x);
        values.push_back(-x);
      }
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, positive_infinity);
    }
  };
  for (double power = 1e16; power <= 1e38; power *= 10) around(static_cast<float>(power));
  around(exact_single(18446744073709551616.0));
  around(exact_single(37778931862957161709568.0));  // 2^75
  around(std::nextafter(largest_single, 0.0f));
  values.push_back(largest_single);
  values.push_back(-largest_single);
  return values;
}

// Values where the quick way could go wrong: exact ties at every count of
// decimals (odd multiples of 2^-(d+1)), values that round up into a new
// digit (9.9999995 to 10.000000 and the like), either side of 2^24, where
// the quick way ends, the largest single, the smallest normal value and
// subnormals, zeros of both signs, values that round to zero with a sign,
// NaN and the infinities; and the integers of integer_hard_values and
// wide_integer_hard_values.
std::vector<float> hard_values() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               largest_single,
                               -largest_single,
                               quiet_nan,
                               positive_infinity,
                               -positive_infinity,
                               std::numeric_limits<float>::min(),
                               -std::numeric_limits<float>::min(),
                               from_bits(0x00000001),
                               from_bits(0x80000001),
                               from_bits(0x007FFFFF),
                               from_bits(0x807FFFFF),
                               exact_single(9.99999904632568359375),
                               exact_single(99.999603271484375),
                               exact_single(0.99999988079071044921875),
                               exact_single(-0.00039999998989515006542205810546875),
                               exact_single(-0.000600000028498470783233642578125),
                               -4e-9f,
                               -5e-9f,
                               -6e-9f};
  for (std::uint32_t bits = quick_limit_bits - 4; bits <= quick_limit_bits + 4; ++bits) {
    values.push_back(from_bits(bits));
    values.push_back(-from_bits(bits));
  }
  for (int d = 0; d <= quick_decimals; ++d) {
    for (const double odd : {1.0, 3.0, 5.0, 7.0, 999.0, 1001.0, 123457.0, 8388607.0, 16777215.0}) {
      const auto tie = static_cast<float>(std::ldexp(odd, -(d + 1)));
      for (const float x : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, positive_infinity)}) {
        values.push_back(x);
        values.push_back(-x);
      }
    }
  }
  for (double power = 1.0; power < 2e7; power *= 10) {
    for (int d = 0; d <= quick_decimals; ++d) {
      const auto carry = static_cast<float>(power - 0.5 * std::pow(10.0, -d));
      for (const float x : {carry, std::nextafter(carry, 0.0f), std::nextafter(carry, positive_infinity)}) {
        values.push_back(x);
        values.push_back(-x);
      }
    }
  }
  for (const float x : integer_hard_values()) values.push_back(x);
  for (const float x : wide_integer_hard_values()) values.push_back(x);
  return values;
}

// Every hard value at every count of decimals of the quick way and a few
// beyond it, in every width from too narrow for the point and decimals to
// wider than the longest text of sixteen integer digits and its sign.
TEST(QuickField, HardValuesGiveTheExactEditorsBytes) {
  QuickAgainstExact editors;
  for (const float x : hard_values()) {
    for (int decimals = 0; decimals <= quick_decimals + 2; ++decimals) {
      for (int width = 0; width <= decimals + 20; ++width) {
        ASSERT_EQ(editors.field(x, width, decimals), editors.exact_field(x, width, decimals))
            << describe(x, width, decimals);
      }
      ASSERT_EQ(editors.text(x, decimals), editors.exact_text(x, decimals)) << describe(x, 0, decimals);
    }
  }
}

// A row of fields composed in place, each over the scratch of the one
// before, gives the fields one after the other: the quick way's words past
// a field's end are covered by the next.
TEST(QuickField, ARowOfHardValuesIsItsFieldsInOrder) {
  QuickAgainstExact editors;
  const RowField row[] = {
      {.blanks_before = 0, .width = 9, .decimals = 3},  {.blanks_before = 2, .width = 12, .decimals = 8},
      {.blanks_before = 2, .width = 14, .decimals = 5}, {.blanks_before = 0, .width = 11, .decimals = 7},
      {.blanks_before = 1, .width = 10, .decimals = 6}, {.blanks_before = 0, .width = 4, .decimals = 0}};
  const std::vector<float> values = hard_values();
  RecordBuffer record;
  for (std::size_t first = 0; first + 6 <= values.size(); ++first) {
    const std::span<const float> row_values(&values[first], 6);
    std::string expected;
    for (std::size_t k = 0; k < 6; ++k) {
      expected += std::string(row[k].blanks_before, ' ');
      expected += editors.exact_field(row_values[k], static_cast<int>(row[k].width), row[k].decimals);
    }
    record.start();
    edit_fixed_point_row(record, row, row_values);
    ASSERT_EQ(record.record(), expected) << first;
  }
}

// A row of no fields writes nothing, not even the blanks of a skip before
// it.
TEST(EditFixedPointRow, OfNoFieldsLeavesTheRecordAsItWas) {
  RecordBuffer record;
  record.start();
  record.write("ab");
  record.skip(3);
  edit_fixed_point_row(record, {}, {});
  EXPECT_EQ(record.record(), "ab");
}

// A sampled sweep of all 2^32 bit patterns at one count of decimals:
// every 97th pattern, one width of the table's each in turn, and its text
// without a width; and every pattern, in every width, within 2^12 of the
// places where the quick way's cases meet: 2^24, 1, 1/16 and the smallest
// normal value, of both signs.
class QuickSweep : public testing::TestWithParam<int> {};

TEST_P(QuickSweep, GivesTheExactEditorsBytes) {
  const int decimals = GetParam();
  QuickAgainstExact editors;
  std::size_t turn = 0;
  for (std::uint64_t bits = 0; bits <= UINT32_MAX; bits += 97) {
    const float x = from_bits(static_cast<std::uint32_t>(bits));
    const int width = field_widths[turn++ % std::size(field_widths)];
    ASSERT_EQ(editors.field(x, width, decimals), editors.exact_field(x, width, decimals))
        << describe(x, width, decimals);
    ASSERT_EQ(editors.text(x, decimals), editors.exact_text(x, decimals)) << describe(x, 0, decimals);
  }
  for (const std::uint32_t middle : {quick_limit_bits, 0x3F800000u, 0x3D800000u, 0x00800000u}) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      for (std::uint32_t bits = middle - 0x1000; bits < middle + 0x1000; ++bits) {
        ASSERT_NO_FATAL_FAILURE(expect_every_width_exact(editors, from_bits(sign | bits), decimals));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryQuickCountOfDecimals, QuickSweep, testing::Range(0, quick_decimals + 1));

// A sampled sweep of the integers from 2^24 up to 2^53 at one count of
// decimals, both signs: every 97th pattern in each of the table's widths
// and its text without a width, and every pattern within 2^12 of 2^53,
// where the quick way of integers ends.
class QuickIntegerSweep : public testing::TestWithParam<int> {};

TEST_P(QuickIntegerSweep, GivesTheExactEditorsBytes) {
  const int decimals = GetParam();
  QuickAgainstExact editors;
  const auto check = [&](float x) { expect_every_width_exact(editors, x, decimals); };
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    for (std::uint32_t bits = quick_limit_bits; bits < quick_integer_limit_bits; bits += 97) {
      ASSERT_NO_FATAL_FAILURE(check(from_bits(sign | bits)));
    }
    for (std::uint32_t bits = quick_integer_limit_bits - 0x1000; bits < quick_integer_limit_bits + 0x1000; ++bits) {
      ASSERT_NO_FATAL_FAILURE(check(from_bits(sign | bits)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryQuickCountOfDecimals, QuickIntegerSweep, testing::Range(0, quick_decimals + 1));

// A sampled sweep of the integers from 2^53 to the largest single at one
// count of decimals, both signs: every 31st pattern in each of the table's
// widths (too narrow for all of them) and its text without a width, and
// every pattern within 2^12 of 2^53, where the wide way starts, and below
// the infinities, where it ends.
class QuickWideIntegerSweep : public testing::TestWithParam<int> {};

TEST_P(QuickWideIntegerSweep, GivesTheExactEditorsBytes) {
  const int decimals = GetParam();
  QuickAgainstExact editors;
  const auto check = [&](float x) { expect_every_width_exact(editors, x, decimals); };
  constexpr std::uint32_t infinity_bits = 0x7F800000;
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    for (std::uint32_t bits = quick_integer_limit_bits; bits < infinity_bits; bits += 31) {
      ASSERT_NO_FATAL_FAILURE(check(from_bits(sign | bits)));
    }
    for (std::uint32_t bits = quick_integer_limit_bits; bits < quick_integer_limit_bits + 0x1000; ++bits) {
      ASSERT_NO_FATAL_FAILURE(check(from_bits(sign | bits)));
    }
    for (std::uint32_t bits = infinity_bits - 0x1000; bits < infinity_bits; ++bits) {
      ASSERT_NO_FATAL_FAILURE(check(from_bits(sign | bits)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryQuickCountOfDecimals, QuickWideIntegerSweep, testing::Range(0, quick_decimals + 1));

// Every one of the 2^32 bit patterns at a count of decimals of the table,
// in each width the table and the energy columns give it, and its text
// without a width. Minutes of work for each count: run by hand, with
// --gtest_also_run_disabled_tests --gtest_filter='*EveryBitPattern*'.
struct TableDecimals {
  int decimals;
  std::vector<int> widths;
};

class EveryBitPattern : public testing::TestWithParam<TableDecimals> {};

TEST_P(EveryBitPattern, GivesTheExactEditorsBytes) {
  const TableDecimals& table = GetParam();
  QuickAgainstExact editors;
  for (std::uint64_t bits = 0; bits <= UINT32_MAX; ++bits) {
    const float x = from_bits(static_cast<std::uint32_t>(bits));
    for (const int width : table.widths) {
      ASSERT_EQ(editors.field(x, width, table.decimals), editors.exact_field(x, width, table.decimals))
          << describe(x, width, table.decimals);
    }
    ASSERT_EQ(editors.text(x, table.decimals), editors.exact_text(x, table.decimals)) << describe(x, 0, table.decimals);
  }
}

INSTANTIATE_TEST_SUITE_P(DISABLED_TableDecimals, EveryBitPattern,
                         testing::Values(TableDecimals{3, {9, 10}}, TableDecimals{5, {14, 10}}, TableDecimals{6, {10}},
                                         TableDecimals{7, {11}}, TableDecimals{8, {12}}),
                         [](const testing::TestParamInfo<TableDecimals>& info) {
                           return "decimals_" + std::to_string(info.param.decimals);
                         });

// Every bit pattern of an integer from 2^24 up to 2^53, both signs, at a
// count of decimals of the table, in each width the table and the energy
// columns give it, and its text without a width: the quick way of integers
// whole. Minutes of work for each count: run by hand, with
// --gtest_also_run_disabled_tests --gtest_filter='*EveryIntegerBitPattern*'.
class EveryIntegerBitPattern : public testing::TestWithParam<TableDecimals> {};

TEST_P(EveryIntegerBitPattern, GivesTheExactEditorsBytes) {
  const TableDecimals& table = GetParam();
  QuickAgainstExact editors;
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    for (std::uint32_t bits = quick_limit_bits; bits < quick_integer_limit_bits; ++bits) {
      const float x = from_bits(sign | bits);
      for (const int width : table.widths) {
        ASSERT_EQ(editors.field(x, width, table.decimals), editors.exact_field(x, width, table.decimals))
            << describe(x, width, table.decimals);
      }
      ASSERT_EQ(editors.text(x, table.decimals), editors.exact_text(x, table.decimals))
          << describe(x, 0, table.decimals);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DISABLED_TableDecimals, EveryIntegerBitPattern,
                         testing::Values(TableDecimals{3, {9, 10}}, TableDecimals{5, {14, 10}}, TableDecimals{6, {10}},
                                         TableDecimals{7, {11}}, TableDecimals{8, {12}}),
                         [](const testing::TestParamInfo<TableDecimals>& info) {
                           return "decimals_" + std::to_string(info.param.decimals);
                         });

// The caller's rounding mode changes no byte: the hard values' fields and
// texts, edited in each of the four modes, are those of the exact editor
// (integer arithmetic and the standard conversion) in the default mode.
TEST(QuickField, EveryRoundingModeGivesTheSameBytes) {
  QuickAgainstExact editors;
  const std::vector<float> values = hard_values();
  std::vector<std::string> expected;
  for (const float x : values) {
    for (int decimals = 0; decimals <= quick_decimals; ++decimals) {
      expected.emplace_back(editors.exact_field(x, 14, decimals));
      expected.emplace_back(editors.exact_text(x, decimals));
    }
  }
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    std::size_t k = 0;
    for (const float x : values) {
      for (int decimals = 0; decimals <= quick_decimals; ++decimals) {
        EXPECT_EQ(editors.field(x, 14, decimals), expected[k++]) << describe(x, 14, decimals);
        EXPECT_EQ(editors.text(x, decimals), expected[k++]) << describe(x, 0, decimals);
      }
    }
    std::fesetround(FE_TONEAREST);
  }
}

}  // namespace
}  // namespace textio
