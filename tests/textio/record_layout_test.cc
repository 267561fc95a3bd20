#include "textio/record_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace textio {
namespace {

using namespace std::string_literals;

// Bytes and prompt flag of each record, for whole-statement comparisons.
using Records = std::vector<std::pair<std::string, bool>>;

// Every record of a layout, in order, as LayoutRecords composes them.
Records compose_with_layout(Layout layout, std::span<const LayoutValue> values) {
  Records records;
  RecordBuffer record;
  LayoutRecords layout_records(layout, values);
  while (layout_records.next(record)) records.emplace_back(std::string(record.record()), layout_records.prompt());
  return records;
}

Records compose(std::initializer_list<LayoutItem> layout, std::initializer_list<LayoutValue> values = {}) {
  return compose_with_layout(Layout(layout.begin(), layout.size()),
                             std::span<const LayoutValue>(values.begin(), values.size()));
}

std::string list_form(std::string_view text) {
  RecordBuffer record;
  compose_list_form(record, text);
  return std::string(record.record());
}

std::string blank_line() {
  RecordBuffer record;
  compose_blank_line(record);
  return std::string(record.record());
}

// The table's column header: a "0" record of labels, then the blank line
// that the closing record break leaves.
constexpr LayoutItem column_header[] = {
    Literal{"0"},
    ColumnSkip{1},
    Literal{"\x89\xB7\x93\x78(deg)"},  // 温度(deg)
    ColumnSkip{8},
    Literal{"(MPa)"},
    ColumnSkip{7},
    Literal{"(KG/m2 A)"},
    ColumnSkip{6},
    Literal{"v1(m3/Kg)"},
    ColumnSkip{2},
    Literal{"v2(m3/Kg)"},
    ColumnSkip{1},
    Literal{"(1/v2)(KG/m3)"},
    RecordBreak{},
};

// One table row: T, P_MPa, P_kgf, v1, v2, density, two blanks apart.
// clang-format off
constexpr LayoutItem table_row[] = {
    FixedPointField{9, 3},  ColumnSkip{2}, FixedPointField{12, 8}, ColumnSkip{2},
    FixedPointField{14, 5}, ColumnSkip{2}, FixedPointField{12, 8}, ColumnSkip{2},
    FixedPointField{11, 7}, ColumnSkip{2}, FixedPointField{10, 6},
};
// clang-format on

TEST(ComposeWithLayout, ColumnHeaderIsItsLabelRecordAndABlankLine) {
  const auto records = compose_with_layout(column_header, {});
  const std::string labels =
      "0 \x89\xB7\x93\x78(deg)        (MPa)       (KG/m2 A)      v1(m3/Kg)  v2(m3/Kg) (1/v2)(KG/m3)";
  ASSERT_EQ(labels.size(), 80u);
  EXPECT_EQ(records, (Records{{labels, false}, {" ", false}}));
  EXPECT_EQ(records.back().first, blank_line());
}

TEST(ComposeWithLayout, RowsOfTheTable) {
  // The values at 100 °C.
  const LayoutValue at_100[] = {100.0f,
                                0.101325266063213348388671875f,
                                10332.3017578125f,
                                0.001043708063662052154541015625f,
                                1.67299687862396240234375f,
                                0.597729742527008056640625f};
  EXPECT_EQ(compose_with_layout(table_row, at_100),
            (Records{{"  100.000    0.10132527     10332.30176    0.00104371    1.6729969    0.597730", false}}));

  // A v2 of 1000 or more overflows its field; the fields after it go on in
  // their own columns.
  const LayoutValue v2_too_large[] = {-50.0f, 0.0f, 0.0f, 0.0f, 1000.0f, 0.001f};
  EXPECT_EQ(compose_with_layout(table_row, v2_too_large),
            (Records{{"  -50.000    0.00000000         0.00000    0.00000000  ***********    0.001000", false}}));
}

TEST(ComposeWithLayout, RecordLengthIsTheFurthestPositionWritten) {
  struct Case {
    std::vector<LayoutItem> layout;
    std::string record;
  };
  const Case cases[] = {
      {{Literal{" ab"}, ColumnSkip{6}}, " ab"},               // skip at the end
      {{Literal{"a"}, ColumnSkip{2}, Literal{"b"}}, "a  b"},  // skip between
      {{ColumnSkip{1}, Literal{"x"}}, " x"},                  // skip at the start
      {{Literal{"a"}, ColumnSkip{1}, ColumnSkip{2}, Literal{"b"}}, "a   b"},
      {{ColumnSkip{7}}, " "},  // nothing written
      {{}, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(compose_with_layout(c.layout, {}), (Records{{c.record, false}}));
  }
}

TEST(ComposeWithLayout, EveryRecordBreakStartsAFreshRecord) {
  // The skip at the end of the first record neither lengthens it nor moves
  // the start of the next one; a trailing break leaves an empty record.
  EXPECT_EQ(compose({Literal{" one"}, ColumnSkip{2}, RecordBreak{}, Literal{" two"}, RecordBreak{}, RecordBreak{}}),
            (Records{{" one", false}, {" two", false}, {" ", false}, {" ", false}}));
}

TEST(ComposeWithLayout, TextFieldCopiesAllItsBytes) {
  // Shift-JIS double-byte characters and trailing blanks are copied as they are.
  const std::string_view text = "\x8C\x76\x8E\x5A  ";  // 計算 and two blanks
  EXPECT_EQ(compose({Literal{"1"}, TextField{}, Literal{"|"}}, {text}), (Records{{"1\x8C\x76\x8E\x5A  |"s, false}}));
}

TEST(ComposeWithLayout, NoAdvanceMarkMakesTheLastRecordAPrompt) {
  // " 計算する最初の温度: " as a text field, as the dialog asks for T1.
  const std::string_view first_temperature =
      " \x8C\x76\x8E\x5A\x82\xB7\x82\xE9\x8D\xC5\x8F\x89\x82\xCC\x89\xB7\x93\x78: ";
  ASSERT_EQ(first_temperature.size(), 21u);
  EXPECT_EQ(compose({TextField{}, NoAdvance{}}, {first_temperature}),
            (Records{{std::string(first_temperature), true}}));

  EXPECT_EQ(compose({Literal{" Go? "}, NoAdvance{}}), (Records{{" Go? ", true}}));

  // Wherever the mark stands, only the statement's last record is a prompt.
  EXPECT_EQ(compose({NoAdvance{}, Literal{" menu"}, RecordBreak{}, Literal{" ask: "}}),
            (Records{{" menu", false}, {" ask: ", true}}));
  EXPECT_EQ(compose({Literal{" menu"}, RecordBreak{}, NoAdvance{}}), (Records{{" menu", false}, {" ", true}}));

  // Without the mark nothing is a prompt.
  EXPECT_EQ(compose({Literal{" ask: "}}), (Records{{" ask: ", false}}));
}

TEST(ComposeWithLayout, ValuesMustMatchTheFields) {
  EXPECT_THROW(compose({FixedPointField{9, 3}, FixedPointField{9, 3}}, {1.0f}), std::invalid_argument);
  EXPECT_THROW(compose({FixedPointField{9, 3}}, {1.0f, 2.0f}), std::invalid_argument);
  EXPECT_THROW(compose({Literal{" x"}}, {1.0f}), std::invalid_argument);
  EXPECT_THROW(compose({FixedPointField{9, 3}}, {std::string_view(" x")}), std::invalid_argument);
  EXPECT_THROW(compose({TextField{}}, {1.0f}), std::invalid_argument);
}

// A field row composes the record that the general walk composes from the
// same layout and values: the walk is the reference, checked above.
std::string field_row_record(const FieldRowLayout& row, std::span<const float> values) {
  RecordBuffer record;
  // Bytes of an earlier, longer record lie under the new one.
  record.start();
  record.write(std::string(200, '#'));
  row.compose(record, values);
  return std::string(record.record());
}

TEST(FieldRowLayout, ComposesWhatTheWalkComposes) {
  // clang-format off
  const std::vector<std::vector<LayoutItem>> layouts = {
      {std::begin(table_row), std::end(table_row)},
      {FixedPointField{9, 3}},
      {ColumnSkip{3}, FixedPointField{6, 2}},                               // skip in front
      {FixedPointField{6, 2}, ColumnSkip{5}},                               // skip at the end
      {FixedPointField{4, 1}, FixedPointField{4, 1}},                       // no gap
      {FixedPointField{5, 0}, ColumnSkip{20}, FixedPointField{30, 12}},     // gap and field beyond the spare room
      {FixedPointField{8, 2}, ColumnSkip{0}, ColumnSkip{-4}, FixedPointField{8, 2}},  // skips that do not move
      {FixedPointField{-3, 2}, FixedPointField{0, 0}, FixedPointField{7, -1}},        // widths and decimals below 0
      {ColumnSkip{6}, FixedPointField{0, 3}},                               // a record of blanks only
      {ColumnSkip{6}},                                                      // nothing written
      {},
  };
  // clang-format on
  const float pool[] = {100.0f,
                        -50.0f,
                        0.0f,
                        -0.0f,
                        0.001f,
                        -0.0004f,
                        12345.678f,
                        1e9f,
                        std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::max()};
  std::mt19937 random(1220);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    SCOPED_TRACE(k);
    const FieldRowLayout row(layouts[k]);
    for (int round = 0; round < 200; ++round) {
      std::vector<float> values(row.field_count());
      for (float& value : values) value = pool[pick(random)];
      const std::vector<LayoutValue> as_values(values.begin(), values.end());
      const Records walked = compose_with_layout(layouts[k], as_values);
      ASSERT_EQ(walked.size(), 1u);
      ASSERT_EQ(field_row_record(row, values), walked.front().first);
    }
  }
}

TEST(FieldRowLayout, RowOfTheTable) {
  constexpr FieldRowLayout row(table_row);
  const float at_100[] = {100.0f,
                          0.101325266063213348388671875f,
                          10332.3017578125f,
                          0.001043708063662052154541015625f,
                          1.67299687862396240234375f,
                          0.597729742527008056640625f};
  EXPECT_EQ(field_row_record(row, at_100),
            "  100.000    0.10132527     10332.30176    0.00104371    1.6729969    0.597730");
}

TEST(FieldRowLayout, TakesFieldsAndSkipsOnlyAndOneValuePerField) {
  const LayoutItem with_literal[] = {FixedPointField{9, 3}, Literal{"x"}};
  const LayoutItem with_break[] = {FixedPointField{9, 3}, RecordBreak{}};
  const LayoutItem with_text[] = {TextField{}};
  EXPECT_THROW(FieldRowLayout{with_literal}, std::invalid_argument);
  EXPECT_THROW(FieldRowLayout{with_break}, std::invalid_argument);
  EXPECT_THROW(FieldRowLayout{with_text}, std::invalid_argument);
  const std::vector<LayoutItem> too_many(FieldRowLayout::most_fields + 1, FixedPointField{2, 0});
  EXPECT_THROW(FieldRowLayout{too_many}, std::invalid_argument);

  const FieldRowLayout row(table_row);
  RecordBuffer record;
  const float five[5] = {};
  const float seven[7] = {};
  EXPECT_THROW(row.compose(record, five), std::invalid_argument);
  EXPECT_THROW(row.compose(record, seven), std::invalid_argument);
}

TEST(ComposeListForm, IsOneBlankThenTheText) {
  // "入力エラーです。"
  const std::string_view input_error = "\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42";
  EXPECT_EQ(list_form(input_error), " "s + std::string(input_error));
  EXPECT_EQ(list_form("(Ver.3.00) "), " (Ver.3.00) ");
  EXPECT_EQ(list_form(""), " ");
}

TEST(ComposeBlankLine, IsOneBlank) { EXPECT_EQ(blank_line(), " "); }

}  // namespace
}  // namespace textio
