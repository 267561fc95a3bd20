// The dialog of a whole run of the built program: the bytes on the console
// (a pipe, so nothing is echoed), every retry path, and the ends of a run
// that the dialog meets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"

namespace {

// Feeds the built program a fixed string of answers, one line per question, and compares what
// comes back: the bytes on the console, the error report, the exit status and the table file. The
// lines go in the order first temperature, last temperature, pitch, output choice and ready pause,
// so a refused line shifts the later ones to the question being asked again. Expected consoles are
// joined from shared constants in that same order. Three parameterised tests cover retries,
// accepted answers and early ends of input; the single tests cover other destinations, a fatal
// answer and the state of the file at the ready pause.
std::string text(std::string_view bytes) { return std::string(bytes); }

// Each piece carries the line ends that part it from the piece before, so an expected console is
// plain concatenation. The order matters: a piece moved or left out changes the bytes where two
// steps meet.
const std::string banner = console::banner();
const std::string ask_last = console::ask_last();
const std::string pitch_menu = console::pitch_menu();
const std::string output_menu = console::output_menu();
const std::string ready = console::ready();
// The prompt without its menu. An out-of-range pitch such as 0, 5 or an empty line brings back
// only this, whereas an out-of-range output choice brings back the whole of output_menu.
const std::string PP = console::shown(texts::pitch_prompt);
const std::string first_again = console::first_temperature_again();
// The last temperature has two different refusals: this one for text that is not a number, the
// next for a number that is zero or negative. The answers "x" then "0" produce both, in that
// order.
const std::string last_again_after_error = console::last_temperature_again_after_error();
const std::string last_again_after_zero = console::last_temperature_again_after_zero();
const std::string pitch_again = console::pitch_again();

// The same report is expected at whichever question the input runs out, the ready pause included.
const std::string end_of_input_report = "vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n";

// The shortest complete run: 0 and 10 as the range, pitch 4, destination 1, and an empty line to
// pass the ready pause. Without that last line the run would end with 24 instead of 0.
TEST(Dialog, AWholeDialogOnAPipe) {
  const VaptabRun run = run_vaptab("0\n10\n4\n1\n\n");
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu + ready);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  // ASSERT rather than EXPECT, because the next line dereferences the optional and must not be
  // reached when there is no file.
  ASSERT_TRUE(run.table_file);
  // The rows are compared as printed text, so the three decimals count too. From 0 to 10 in steps
  // of 10 gives two rows, both ends included.
  EXPECT_EQ(view_table(*run.table_file).temperatures(), (std::vector<std::string>{"0.000", "10.000"}));
}

// The input stops after one answer, which freezes the console at the second prompt. Only the bytes
// are checked here; the status and report for the same input belong to the LastTemperature case of
// DialogEndOfInput.
TEST(Dialog, BannerThenBothTemperaturePrompts) {
  // Title, attribution line, blank line, first prompt, (answer 0), blank
  // line, second prompt: T CR LF A CR LF CR LF P1 CR LF P2.
  const VaptabRun run = run_vaptab("0\n");
  EXPECT_EQ(run.console, banner + ask_last);
}

struct RetryCase {
  // Also becomes the suffix of the test's name, so it must be unique within the table and hold
  // only letters, digits and underscores.
  const char* name;
  // The refused lines followed by enough good ones to finish the run. In "50\n0\n60\n4\n1\n\n" the
  // 0 is refused and 60 replaces it, while 50 stays, so the rows are 50 and 60.
  std::string answers;
  std::string console;
  std::vector<std::string> temperatures;  // of the table's rows
};
// GoogleTest finds this through the type's namespace, so it has to stay beside the struct.
// Failures then show the case's name instead of a dump of the object's bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class DialogRetry : public testing::TestWithParam<RetryCase> {};

TEST_P(DialogRetry, WritesItsMessageAndAsksItsOwnQuestionAgain) {
  const RetryCase& c = GetParam();
  const VaptabRun run = run_vaptab(c.answers);
  EXPECT_EQ(run.console, c.console);
  // A retry is part of the dialog and not a failure of the run: its message is among the console's
  // bytes, nothing is reported, and the status stays 0.
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_TRUE(run.table_file);
  EXPECT_EQ(view_table(*run.table_file).temperatures(), c.temperatures);
}

// The input error on the default output keeps its leading blank and ends
// with CR LF; on the console unit the blank is the control character.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryRetryPath, DialogRetry,
    testing::Values(
        RetryCase{"FirstTemperatureLetters", "ab\n0\n10\n4\n1\n\n",
                  banner + first_again + ask_last + pitch_menu + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"FirstTemperatureLettersTwice", "x\n5a\n20\n30\n4\n1\n\n",
                  banner + first_again + first_again + ask_last + pitch_menu +
                      output_menu + ready,
                  {"20.000", "30.000"}},
        RetryCase{"LastTemperatureLetters", "0\nten\n10\n4\n1\n\n",
                  banner + ask_last + last_again_after_error + pitch_menu + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"LastTemperatureZeroKeepsTheFirst", "50\n0\n60\n4\n1\n\n",
                  banner + ask_last + last_again_after_zero + pitch_menu + output_menu + ready,
                  {"50.000", "60.000"}},
        RetryCase{"LastTemperatureEmptyLineIsZero", "0\n\n10\n4\n1\n\n",
                  banner + ask_last + last_again_after_zero + pitch_menu + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"LastTemperatureNegative", "0\n-999\n10\n4\n1\n\n",
                  banner + ask_last + last_again_after_zero + pitch_menu + output_menu + ready,
                  {"0.000", "10.000"}},
        // Only four columns are read: "00001" is 0000.
        RetryCase{"LastTemperatureFifthColumnIsNotRead", "0\n00001\n10\n4\n1\n\n",
                  banner + ask_last + last_again_after_zero + pitch_menu + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"LastTemperatureLettersThenZero", "0\nx\n0\n10\n4\n1\n\n",
                  banner + ask_last + last_again_after_error + last_again_after_zero + pitch_menu +
                      output_menu + ready,
                  {"0.000", "10.000"}},
        // After the default output's CR LF nothing is owed: the prompt follows
        // directly, and the menu is not written again.
        RetryCase{"PitchLetters", "0\n10\nab\n4\n1\n\n",
                  banner + ask_last + pitch_menu + pitch_again + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"PitchZero", "0\n10\n0\n4\n1\n\n", banner + ask_last + pitch_menu + PP + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"PitchFive", "0\n10\n5\n4\n1\n\n", banner + ask_last + pitch_menu + PP + output_menu + ready,
                  {"0.000", "10.000"}},
        RetryCase{"PitchEmptyLine", "0\n10\n\n4\n1\n\n",
                  banner + ask_last + pitch_menu + PP + output_menu + ready, {"0.000", "10.000"}},
        RetryCase{"OutputChoiceZero", "0\n10\n4\n0\n1\n\n",
                  banner + ask_last + pitch_menu + output_menu + output_menu + ready, {"0.000", "10.000"}},
        RetryCase{"OutputChoiceFour", "0\n10\n4\n4\n1\n\n",
                  banner + ask_last + pitch_menu + output_menu + output_menu + ready, {"0.000", "10.000"}},
        RetryCase{"OutputChoiceEmptyLineTwice", "0\n10\n4\n\n\n1\n\n",
                  banner + ask_last + pitch_menu + output_menu + output_menu + output_menu + ready,
                  {"0.000", "10.000"}}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });
// clang-format on

struct AcceptCase {
  const char* name;
  std::string answers;
  // An empty list still requires a table file, only one without rows.
  std::vector<std::string> temperatures;
};
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class DialogAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(DialogAccepts, TheAnswersMakeTheTable) {
  const AcceptCase& c = GetParam();
  const VaptabRun run = run_vaptab(c.answers);
  // No case has a console of its own: none of these answers is refused, so the dialog is the same
  // for each.
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu + ready);
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_TRUE(run.table_file);
  EXPECT_EQ(view_table(*run.table_file).temperatures(), c.temperatures);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, DialogAccepts,
    testing::Values(
        // Every pitch steps 10 °C.
        AcceptCase{"Pitch1", "0\n20\n1\n1\n\n", {"0.000", "10.000", "20.000"}},
        AcceptCase{"Pitch2", "0\n20\n2\n1\n\n", {"0.000", "10.000", "20.000"}},
        AcceptCase{"Pitch3", "0\n20\n3\n1\n\n", {"0.000", "10.000", "20.000"}},
        AcceptCase{"Pitch4", "0\n20\n4\n1\n\n", {"0.000", "10.000", "20.000"}},
        // An empty first temperature is 0.
        AcceptCase{"EmptyFirstTemperature", "\n10\n4\n1\n\n", {"0.000", "10.000"}},
        // The first temperature has no bound, and the last is never compared
        // with it: 9999 to 1 has no row.
        AcceptCase{"FirstTemperature9999AboveTheLast", "9999\n1\n4\n1\n\n", {}},
        // Any line continues at the ready pause.
        AcceptCase{"ReadyPauseWithText", "0\n10\n4\n1\nanything at all\n", {"0.000", "10.000"}}),
    [](const testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Dialog, TheConsoleAsDestinationContinuesItsLineState) {
  // The ready answer has just been read, so the page title gets no LF.
  const VaptabRun run = run_vaptab(vaptab_test::answers(100, 100, 3));
  // First and last are both 100, so exactly one row follows the column header. The table is
  // appended straight to the ready text in the comparison below.
  const std::string table = text(texts::page_title) + "\r\n" + text(texts::attribution_line) + "\r\n\n" +
                            text(vaptab_test::column_header) + "\r\n\r\n" + text(vaptab_test::row_100) + "\r\n";
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu + ready + table);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_FALSE(run.table_file);
}

// Letters are asked again at the three earlier questions but are fatal here. The valid "1" and
// empty line after "ab" are there on purpose: if the program retried, it would finish with 0 and
// write a file.
TEST(Dialog, LettersAsTheOutputChoiceEndTheRunWith64) {
  const VaptabRun run = run_vaptab("0\n10\n4\nab\n1\n\n");
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu);
  EXPECT_EQ(run.report(), "vaptab: severe (64): input conversion error, unit -4, file CONIN$\r\n");
  EXPECT_EQ(run.exit_status, 64);
  EXPECT_FALSE(run.table_file);
}

struct EndOfInputCase {
  const char* name;
  // Stops short of the question under test. With "0\n10\n4\n7" the unended 7 is read as an output
  // choice and refused, so the menu appears a second time before the input ends.
  std::string answers;
  std::string console;
};
void PrintTo(const EndOfInputCase& c, std::ostream* os) { *os << c.name; }

class DialogEndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(DialogEndOfInput, EndsTheRunWith24) {
  const EndOfInputCase& c = GetParam();
  const VaptabRun run = run_vaptab(c.answers);
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.report(), end_of_input_report);
  EXPECT_EQ(run.exit_status, 24);
  // No case gets a valid output choice accepted, so no file may exist yet.
  EXPECT_FALSE(run.table_file);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AtEveryQuestion, DialogEndOfInput,
    testing::Values(EndOfInputCase{"FirstTemperature", "", banner},
                    EndOfInputCase{"FirstTemperatureCtrlZ", "\x1a\n", banner},
                    EndOfInputCase{"FirstTemperatureAfterARetry", "ab\n",
                                   banner + first_again},
                    EndOfInputCase{"LastTemperature", "0\n", banner + ask_last},
                    EndOfInputCase{"LastTemperatureAfterAskAgain", "0\n0\n",
                                   banner + ask_last + last_again_after_zero},
                    EndOfInputCase{"Pitch", "0\n10\n", banner + ask_last + pitch_menu},
                    EndOfInputCase{"PitchAfterARetry", "0\n10\n9\n", banner + ask_last + pitch_menu + PP},
                    EndOfInputCase{"OutputChoice", "0\n10\n4\n", banner + ask_last + pitch_menu + output_menu},
                    // The last answer line lacks its line end: it still counts.
                    EndOfInputCase{"OutputChoiceAfterAnUnendedLine", "0\n10\n4\n7",
                                   banner + ask_last + pitch_menu + output_menu + output_menu}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Dialog, EndOfInputAtTheReadyPauseLeavesTheFileEmpty) {
  // The file is created by the connection; no record reaches it.
  const VaptabRun run = run_vaptab("0\n10\n4\n1\n");
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu + ready);
  EXPECT_EQ(run.report(), end_of_input_report);
  EXPECT_EQ(run.exit_status, 24);
  // Compares the optional itself: a missing file would not equal an empty string, so this checks
  // both that the file exists and that it has no bytes.
  EXPECT_EQ(run.table_file, "");
}

// The counterpart of the test above with a table already present: choosing destination 1 must not
// empty it, since the run ends before any record is written.
TEST(Dialog, EndOfInputAtTheReadyPauseKeepsAnOldFile) {
  const VaptabRun run = run_vaptab("0\n10\n4\n1\n", std::string("an older table\r\n"));
  EXPECT_EQ(run.exit_status, 24);
  EXPECT_EQ(run.table_file, "an older table\r\n");
}

TEST(Dialog, AMissingPrinterEndsTheRunWith29) {
  // The expected status depends on there being no such device, so the test cannot hold where one
  // exists.
  if (::access("/dev/lp0", F_OK) == 0) GTEST_SKIP() << "this system has a printer device";
  // Nor are the CUPS client programs on the PATH.
  testing_support::TemporaryDirectory directory;
  testing_support::ChildOptions options;
  options.script = testing_support::whole_input("0\n10\n4\n2\n\n");
  // The directory is new and empty, so a lookup by name finds no lpstat even on a machine that has
  // CUPS installed.
  options.extra_environment.push_back("PATH=" + directory.path());
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  // The failure comes as soon as 2 is chosen: the ready text is absent although the answers
  // include a line for that pause.
  EXPECT_EQ(run.console, banner + ask_last + pitch_menu + output_menu);
  EXPECT_EQ(run.report(),
            "vaptab: CUPS is not installed (no lpstat)\r\nvaptab: severe (29): file not found, unit 6, file PRN\r\n");
  EXPECT_EQ(run.exit_status, 29);
  EXPECT_FALSE(run.table_file);
}

}  // namespace
