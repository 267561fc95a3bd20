/*
 * Checks the bytes framed around a record's text and the line spacing carried from one record to
 * the next. control_framing takes a LineSpacing and a control character, returns the bytes and
 * updates the spacing in place, so the tests compare the state only after the call. plain_framing
 * works on the same state but frames the whole record, its leading blank included. A separate
 * table covers framing_control, which picks the control character from the record and the prompt
 * flag.
 */
#include "textio/record_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace textio {
namespace {

// The bytes a framing gives a record's text.
std::string framed(const Framing& framing, std::string_view text) {
  return std::string(framing.before).append(text).append(framing.after);
}

// The first two flags are the spacing before the call, the last two what it must leave for the
// next record. In zero_owed the owed line feed and the one that '0' asks for give "\n\nT\r"; a
// line feed is owed again because the record ends in a bare carriage return.
struct FramingCase {
  const char* name;
  bool owed_line_feed;
  bool open_prompt;
  char control;
  std::string expected;
  bool owed_after;
  bool open_after;
};

class FramingTable : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingTable, WritesTheBytesOfTheControlCharacter) {
  const FramingCase& c = GetParam();
  LineSpacing state;
  state.owed_line_feed = c.owed_line_feed;
  state.open_prompt = c.open_prompt;
  EXPECT_EQ(framed(control_framing(state, c.control), "T"), c.expected);
  EXPECT_EQ(state.owed_line_feed, c.owed_after);
  EXPECT_EQ(state.open_prompt, c.open_after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryControlCharacter, FramingTable,
    ::testing::Values(
        FramingCase{"blank_fresh", false, false, ' ', "T\r", true, false},
        FramingCase{"blank_owed", true, false, ' ', "\nT\r", true, false},
        FramingCase{"blank_after_prompt", false, true, ' ', "\nT\r", true, false},
        FramingCase{"zero_fresh", false, false, '0', "\nT\r", true, false},
        FramingCase{"zero_owed", true, false, '0', "\n\nT\r", true, false},
        FramingCase{"one_fresh", false, false, '1', "\fT\r", true, false},
        FramingCase{"one_drops_owed", true, false, '1', "\fT\r", true, false},
        FramingCase{"plus_drops_owed", true, false, '+', "T\r", true, false},
        FramingCase{"open_line_prompt_fresh", false, false, prompt_control::open_line, "T", false, true},
        FramingCase{"open_line_prompt_owed", true, false, prompt_control::open_line, "\nT", false, true},
        FramingCase{"same_line_prompt_drops_owed", true, false, prompt_control::same_line, "T", false, true},
        FramingCase{"digit_as_blank", true, false, '7', "\nT\r", true, false},
        FramingCase{"minus_as_blank", false, false, '-', "T\r", true, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PlainLineFraming, WritesTheWholeRecordWithCrLfAfterAnOwedLf) {
  LineSpacing state;
  state.owed_line_feed = true;
  EXPECT_EQ(framed(plain_framing(state), " message"), "\n message\r\n");
  EXPECT_FALSE(state.owed_line_feed);
  // The first call paid the owed line feed and its record ended in CR LF, so the same record now
  // gets nothing in front.
  EXPECT_EQ(framed(plain_framing(state), " message"), " message\r\n");
}

// Plain framing reads the open prompt without clearing it, so both the plain record and the
// control record after it start with a line feed.
TEST(PlainLineFraming, LeavesAnOpenPromptSetForTheNextControlRecord) {
  LineSpacing state;
  state.open_prompt = true;
  EXPECT_EQ(framed(plain_framing(state), " message"), "\n message\r\n");
  EXPECT_TRUE(state.open_prompt);
  EXPECT_EQ(framed(control_framing(state, ' '), "T"), "\nT\r");
}

// A prompt turns ' ' into '$' and '+' into '\0' but leaves '0' alone; an empty record counts as a
// blank one.
struct ControlCase {
  const char* name;
  std::string_view record;
  bool prompt;
  char control;
};

class PromptChange : public ::testing::TestWithParam<ControlCase> {};

TEST_P(PromptChange, ChoosesTheFramingControlCharacter) {
  EXPECT_EQ(framing_control(GetParam().record, GetParam().prompt), GetParam().control);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, PromptChange,
    ::testing::Values(ControlCase{"blank_record", " T", false, ' '}, ControlCase{"blank_prompt", " P", true, '$'},
                      ControlCase{"plus_prompt", "+P", true, '\0'}, ControlCase{"zero_prompt_stays", "0P", true, '0'},
                      ControlCase{"empty_record_is_blank", "", false, ' '},
                      ControlCase{"empty_prompt_is_blank", "", true, '$'}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace textio
