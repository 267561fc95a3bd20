#include "textio/record_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "textio/fixed_point_field.h"

namespace textio {
namespace {

// Framed in place, a record gets the bytes of the framing table around its
// text, its control character taken off.
struct InPlaceCase {
  const char* name;
  std::string record;
  bool prompt;
  bool owed_before;
  std::string bytes;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class FramedControl : public testing::TestWithParam<InPlaceCase> {};

TEST_P(FramedControl, PutsTheFramingAroundTheText) {
  const InPlaceCase& c = GetParam();
  RecordBuffer buffer;
  buffer.start();
  buffer.write(c.record);
  LineSpacing spacing;
  spacing.owed_line_feed = c.owed_before;
  EXPECT_EQ(buffer.framed_control(spacing, c.prompt), c.bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, FramedControl, testing::Values(
    InPlaceCase{"blank", " row", false, true, "\nrow\r"},
    InPlaceCase{"zero_after_owed_lf_uses_all_headroom", "0header", false, true, "\n\nheader\r"},
    InPlaceCase{"new_page", "1", false, true, "\f\r"},
    InPlaceCase{"overprint", "+again", false, true, "again\r"},
    InPlaceCase{"empty_is_a_blank", "", false, true, "\n\r"},
    InPlaceCase{"prompt_keeps_its_line_open", " answer: ", true, true, "\nanswer: "}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(FramedPlain, IsTheWholeRecordWithCrLfAndAnEmptyOneIsABlank) {
  RecordBuffer buffer;
  LineSpacing spacing;
  spacing.owed_line_feed = true;
  buffer.start();
  buffer.write(" message");
  EXPECT_EQ(buffer.framed_plain(spacing), "\n message\r\n");
  buffer.start();
  EXPECT_EQ(buffer.framed_plain(spacing), " \r\n");
}

// The buffer is used again for every record: nothing of an earlier, longer
// record, of its framing or of a field's scratch bytes may show in a later one.
TEST(RecordBufferReuse, ALaterRecordShowsOnlyItsOwnBytes) {
  RecordBuffer buffer;
  LineSpacing spacing;
  buffer.start();
  buffer.write("0a much longer first record");
  (void)buffer.framed_control(spacing, false);

  buffer.start();
  buffer.write("ab");
  buffer.skip(3);
  buffer.write("c");
  EXPECT_EQ(buffer.record(), "ab   c");

  // A field's scratch bytes lie where a skip then passes over: blanks.
  buffer.start();
  char* field = buffer.field(3, 16);
  std::memset(field, 'x', 3 + 16);
  buffer.skip(2);
  buffer.write("y");
  EXPECT_EQ(buffer.record(), "xxx  y");

  // A skip at the end does not lengthen the record.
  buffer.start();
  buffer.write("z");
  buffer.skip(4);
  EXPECT_EQ(buffer.record(), "z");
}

// A skip of any length, on either side of the short runs stored without a
// call, leaves exactly that many blanks over an earlier record's bytes.
TEST(RecordBufferSkip, IsThatManyBlanksOverOldBytes) {
  RecordBuffer buffer;
  for (int columns = 1; columns <= 20; ++columns) {
    SCOPED_TRACE(columns);
    buffer.start();
    buffer.write(std::string(40, '#'));
    buffer.start();
    buffer.write("a");
    buffer.skip(columns);
    buffer.write("b");
    EXPECT_EQ(buffer.record(), "a" + std::string(static_cast<std::size_t>(columns), ' ') + "b");
  }
}

TEST(RecordBufferGrowth, ARecordLongerThanAnyBeforeIsFramedWhole) {
  RecordBuffer buffer;
  LineSpacing spacing;
  spacing.owed_line_feed = true;
  const std::string text(100000, 'k');
  buffer.start();
  buffer.write(" ");
  buffer.write(text);
  edit_fixed_point_field(buffer, 100.0f, 9, 3);
  EXPECT_EQ(buffer.framed_control(spacing, false), "\n" + text + "  100.000\r");
}

}  // namespace
}  // namespace textio
