// Hostile and malformed answer lines through the built program: control
// bytes, stray line ends, broken Shift-JIS, Ctrl+Z, tabs, very long lines,
// binary garbage, input cut off in the middle of a line, and a keyboard
// input that refuses to be read. Every answer is a four-column integer
// field: the first four bytes up to a comma, blanks ignored anywhere, an
// optional sign, digits; any other byte there fails the conversion, and a
// field with nothing in it reads 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::string_literals;

const std::string B = console::banner();
const std::string L = console::ask_last();
const std::string PM = console::pitch_menu();
const std::string OM = console::output_menu();
const std::string R = console::ready();
const std::string first_again = console::first_temperature_again();
const std::string last_again_after_error = console::last_temperature_again_after_error();
const std::string last_again_after_zero = console::last_temperature_again_after_zero();
const std::string pitch_again = console::pitch_again();

// The whole dialog when every answer is taken at the first try.
const std::string whole_dialog = console::whole_dialog();

const std::string end_of_input = "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n";
const std::string conversion = "vaptab: severe (64): input conversion error, unit -4, file CONIN$\r\n";

const std::vector<std::string> rows_0_10 = {"0.000", "10.000"};

// Every byte but LF, so one line of binary garbage.
std::string every_byte_but_lf() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\n') bytes += static_cast<char>(b);
  }
  return bytes;
}

struct InputCase {
  const char* name;
  std::string answers;
  std::string console;
  std::string report;  // "" for a normal end
  int status;
  std::optional<std::vector<std::string>> temperatures;  // nullopt: no table file
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

void expect_ending(const VaptabRun& run, const InputCase& c) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, c.status);
  EXPECT_EQ(run.console, c.console);
  if (c.report.empty()) {
    EXPECT_EQ(run.errors, "");
  } else {
    EXPECT_EQ(run.report(), c.report);
    EXPECT_NE(run.errors.find("Image "), std::string::npos) << "no traceback table";
  }
  if (c.temperatures) {
    ASSERT_TRUE(run.table_file);
    EXPECT_EQ(view_table(*run.table_file).temperatures(), *c.temperatures);
    EXPECT_TRUE(view_table(*run.table_file).ends_with_line_end);
  } else {
    EXPECT_FALSE(run.table_file);
  }
}

class HostileAnswer : public testing::TestWithParam<InputCase> {};

TEST_P(HostileAnswer, EndsAsTheFieldRulesSay) { expect_ending(run_vaptab(GetParam().answers), GetParam()); }

// A first line of 4093 bytes puts the second answer's "10" at offsets
// 4093 and 4094, its CR at 4095 and its LF at 4096: a CR LF split across
// two reads of a redirected input.
const std::string crlf_split = "0" + std::string(4091, ' ') + "\n" + "10\r\n4\n1\n\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, HostileAnswer,
    testing::Values(
        // Read as the plain answers: whatever stands behind the field or
        // behind a comma in it is not looked at.
        InputCase{"CrLfLineEnds", "0\r\n10\r\n4\r\n1\r\n\r\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"CrLfSplitAcrossTwoReads", crlf_split, whole_dialog, "", 0, rows_0_10},
        InputCase{"NulBehindTheField", "   0\0\0\n10\n4\n1\n\n"s, whole_dialog, "", 0, rows_0_10},
        InputCase{"LoneLeadByteBehindTheField", "0\n  10\x82\n4\n1\n\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"TabBehindTheField", "0\n10\n   4\t\n1\n\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"CtrlZBehindTheField", "0\n10\n4\n   1\x1a\n\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"GarbageBehindACommaInTheField", "0,\x82\0\n10,\t\n4,x\n1,\x1a\n\n"s, whole_dialog, "", 0,
                  rows_0_10},
        InputCase{"SignedWithBlanksInside", "- 0\n+1 0\n 4\n+1\n\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"ReadyPauseTakesBinaryGarbage", "0\n10\n4\n1\n" + every_byte_but_lf() + "\n", whole_dialog, "",
                  0, rows_0_10},
        // Only a line that is the single byte 0x1A ends the input.
        InputCase{"ReadyPauseTakesTwoCtrlZ", "0\n10\n4\n1\n\x1a\x1a\n", whole_dialog, "", 0, rows_0_10},
        InputCase{"ReadyPauseLineWithoutLineEnd", "0\n10\n4\n1\ngo", whole_dialog, "", 0, rows_0_10},

        // A conversion failure at a question with an error branch: its
        // message, the same question again.
        InputCase{"FirstTemperatureNul", "\0\n0\n10\n4\n1\n\n"s, B + first_again + L + PM + OM + R, "", 0,
                  rows_0_10},
        // The lead byte must not take the LF as its second byte.
        InputCase{"FirstTemperatureLoneLeadByte", "\x82\n0\n10\n4\n1\n\n", B + first_again + L + PM + OM + R, "",
                  0, rows_0_10},
        InputCase{"FirstTemperatureCtrlZInsideTheLine", "1\x1a\n0\n10\n4\n1\n\n",
                  B + first_again + L + PM + OM + R, "", 0, rows_0_10},
        InputCase{"FirstTemperatureTwoCtrlZ", "\x1a\x1a\n0\n10\n4\n1\n\n", B + first_again + L + PM + OM + R, "",
                  0, rows_0_10},
        // Only the CR right before the LF goes: the line is one CR.
        InputCase{"FirstTemperatureTwoCrBeforeTheLf", "\r\r\n0\n10\n4\n1\n\n", B + first_again + L + PM + OM + R,
                  "", 0, rows_0_10},
        InputCase{"FirstTemperatureBinaryGarbage", every_byte_but_lf() + "\n0\n10\n4\n1\n\n",
                  B + first_again + L + PM + OM + R, "", 0, rows_0_10},
        InputCase{"LastTemperatureNulInside", "0\n1\0\n10\n4\n1\n\n"s, B + L + last_again_after_error + PM + OM + R,
                  "", 0, rows_0_10},
        InputCase{"LastTemperatureBareCrInside", "0\n1\r0\n10\n4\n1\n\n", B + L + last_again_after_error + PM + OM + R,
                  "", 0, rows_0_10},
        // Full-width digit one: 0x82 0x50.
        InputCase{"LastTemperatureFullWidthDigit", "0\n\x82\x50\n10\n4\n1\n\n",
                  B + L + last_again_after_error + PM + OM + R, "", 0, rows_0_10},
        InputCase{"LastTemperatureLeadingTab", "0\n\t5\n10\n4\n1\n\n", B + L + last_again_after_error + PM + OM + R,
                  "", 0, rows_0_10},
        InputCase{"LastTemperatureSecondSign", "0\n+-5\n10\n4\n1\n\n", B + L + last_again_after_error + PM + OM + R,
                  "", 0, rows_0_10},
        InputCase{"PitchTruncatedShiftJis", "0\n10\n4\x82\n4\n1\n\n", B + L + PM + pitch_again + OM + R, "", 0,
                  rows_0_10},
        InputCase{"PitchControlBytes", "0\n10\n\x01\x02\x03\n4\n1\n\n", B + L + PM + pitch_again + OM + R, "", 0,
                  rows_0_10},
        InputCase{"PitchHighBytes", "0\n10\n\xff\xfe\x80\n4\n1\n\n", B + L + PM + pitch_again + OM + R, "", 0,
                  rows_0_10},

        // The output choice has no error branch: the run ends with 64.
        InputCase{"OutputChoiceNul", "0\n10\n4\n\0\n1\n\n"s, B + L + PM + OM, conversion, 64, std::nullopt},
        InputCase{"OutputChoiceLoneLeadByte", "0\n10\n4\n\x82\n1\n\n", B + L + PM + OM, conversion, 64,
                  std::nullopt},
        InputCase{"OutputChoiceTrailingTab", "0\n10\n4\n1\t\n\n", B + L + PM + OM, conversion, 64, std::nullopt},
        InputCase{"OutputChoiceCtrlZInsideTheLine", "0\n10\n4\n1\x1a\n\n", B + L + PM + OM, conversion, 64,
                  std::nullopt},

        // The end of the input, and nothing read after it.
        InputCase{"PitchCtrlZWithCrLf", "0\n10\n\x1a\r\n4\n1\n\n", B + L + PM, end_of_input, 24, std::nullopt},
        InputCase{"CtrlZEndsTheInputForGood", "0\n\x1a\n10\n4\n1\n\n", B + L, end_of_input, 24, std::nullopt},
        // With CR alone there is one line: "0\r10" fails, then the input ends.
        InputCase{"CrOnlyLineEndsAreOneLine", "0\r10\r4\r1\r\r", B + first_again, end_of_input, 24, std::nullopt},
        InputCase{"FirstTemperatureUnendedLine", "12", B + L, end_of_input, 24, std::nullopt},
        InputCase{"PitchUnendedLine", "0\n10\n4", B + L + PM + OM, end_of_input, 24, std::nullopt},

        // An unended last line keeps a CR at its end: no LF follows it, so
        // it is not part of a line end. "1\r" is not an integer field.
        InputCase{"OutputChoiceUnendedLineEndingInCr", "0\n10\n4\n1\r", B + L + PM + OM, conversion, 64,
                  std::nullopt},
        // And "\x1a\r" is two bytes, not the end-of-input line: the first
        // temperature fails, then the input ends at its second asking.
        InputCase{"UnendedCtrlZCr", "\x1a\r", B + first_again, end_of_input, 24, std::nullopt}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });
// clang-format on

// Ten million bytes in one answer line, at each question.
constexpr std::size_t long_line = 10'000'000;

struct LongLineCase {
  const char* name;
  std::string before;  // answers before the long line
  std::string head;    // its first bytes
  char filler;         // the rest of it
  std::string after;   // its line end and the answers after it
  InputCase ending;    // answers unused
};
void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

class LongAnswerLine : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongAnswerLine, IsReadWholeAndOnlyItsFieldCounts) {
  const LongLineCase& c = GetParam();
  const std::string answers = c.before + c.head + std::string(long_line, c.filler) + c.after;
  expect_ending(run_vaptab(answers), c.ending);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AtEveryQuestion, LongAnswerLine,
    testing::Values(
        LongLineCase{"FirstTemperature", "", "  10", 'x', "\n20\n4\n1\n\n",
                     {"", "", whole_dialog, "", 0, std::vector<std::string>{"10.000", "20.000"}}},
        LongLineCase{"FirstTemperatureGarbage", "", "", 'x', "\n0\n10\n4\n1\n\n",
                     {"", "", B + first_again + L + PM + OM + R, "", 0, rows_0_10}},
        LongLineCase{"LastTemperatureBlanks", "0\n", "", ' ', "\n10\n4\n1\n\n",
                     {"", "", B + L + last_again_after_zero + PM + OM + R, "", 0, rows_0_10}},
        LongLineCase{"Pitch", "0\n10\n", "   4", '\x82', "\n1\n\n", {"", "", whole_dialog, "", 0, rows_0_10}},
        LongLineCase{"OutputChoiceNul", "0\n10\n4\n", "", '\0', "\n\n",
                     {"", "", B + L + PM + OM, conversion, 64, std::nullopt}},
        LongLineCase{"OutputChoice", "0\n10\n4\n", "   1", '\xff', "\r\n\n", {"", "", whole_dialog, "", 0, rows_0_10}},
        // Ctrl+Z bytes without a line end: one last line, not the end mark.
        LongLineCase{"ReadyPauseUnended", "0\n10\n4\n1\n", "", '\x1a', "", {"", "", whole_dialog, "", 0, rows_0_10}}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });
// clang-format on

struct RefusedCase {
  const char* name;
  bool close_input;  // otherwise standard input is a directory
  int error;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedKeyboard : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedKeyboard, EndsTheRunWith39AtTheFirstQuestion) {
  const RefusedCase& c = GetParam();
  testing_support::TemporaryDirectory directory;
  testing_support::ChildOptions options;
  if (c.close_input) {
    options.start_without_input = true;
  } else {
    options.input_path = directory.path();
  }
  const VaptabRun run = run_vaptab_in(directory, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 39);
  EXPECT_EQ(run.console, B);
  EXPECT_EQ(run.report(), "vaptab: " + std::string(std::strerror(c.error)) +
                              "\r\nvaptab: severe (39): error during read, unit -4, file CONIN$\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reads, RefusedKeyboard,
                         testing::Values(RefusedCase{"InputIsADirectory", false, EISDIR},
                                         RefusedCase{"InputClosed", true, EBADF}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
