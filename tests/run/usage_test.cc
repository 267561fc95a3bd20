// "--help" and "--version" of the built program, on a pipe and on
// terminals, in the locale's character set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"
#include "tests/support/utf8_terminal.h"

namespace {

// Runs the program with `arguments` in `directory`, standard input empty.
ChildResult run_with(const std::vector<std::string>& arguments, const TemporaryDirectory& directory,
                     ChildOptions options = {}) {
  options.directory = directory.path();
  const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
  options.extra_environment.push_back(
      "TSAN_OPTIONS=" + std::string(sanitizer_options != nullptr ? sanitizer_options : "") + ":atexit_sleep_ms=0");
  return testing_support::run_child(VAPTAB_BINARY, arguments, options);
}

std::vector<std::string> lines_of(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(output.substr(start, end - start));
  }
  return lines;
}

// A prompt as the usage text quotes it: without its blank control character
// and without the blank the answer would follow.
std::string quoted(std::string_view prompt) {
  std::string text(prompt.substr(1));
  while (text.back() == ' ') text.pop_back();
  return text;
}

// The program's own bytes: the C locale keeps the Shift-JIS texts.
ChildOptions in_the_c_locale() {
  ChildOptions options;
  options.extra_environment = {"LC_ALL=C"};
  return options;
}

TEST(Help, TellsTheQuestionsTheDestinationsAScriptAndTheStatusesAndEndsWith0) {
  TemporaryDirectory directory;
  const ChildResult help = run_with({"--help"}, directory, in_the_c_locale());
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.errors, "");
  const std::string& out = help.output;
  EXPECT_EQ(out.find(texts::console_title), std::string::npos) << "the dialog started";
  EXPECT_EQ(out.find('\r'), std::string::npos) << "lines end with LF alone";
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  // Shift-JIS bytes are the columns: a line fits an 80-column terminal.
  for (const std::string& line : lines_of(out)) EXPECT_LE(line.size(), 80u) << line;

  // The four prompts in the dialog's order, each on a line with its meaning.
  const std::pair<std::string_view, const char*> questions[] = {
      {texts::first_temperature_prompt, "first temperature"},
      {texts::last_temperature_prompt, "last temperature"},
      {texts::pitch_prompt, "step"},
      {texts::output_prompt, "destination"},
  };
  std::size_t after = 0;
  for (const auto& [prompt, meaning] : questions) {
    const std::size_t at = out.find(quoted(prompt), after);
    ASSERT_NE(at, std::string::npos) << meaning;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find(meaning), std::string::npos) << line;
    after = at;
  }
  EXPECT_NE(out.find(texts::ready_message), std::string::npos);
  // clang-format off
  const char* const help_words[] = {"VAPTABV30.DOC", "/dev/lp0", "$PRINTER", "console", "| vaptab > /dev/null",
      "Exit status", "24", "38", "64", "man vaptab", "[--format=FORMAT] [--exact] [--step=STEP] FIRST LAST",
      "[--step=STEP] --pressure FIRST LAST", "vaptab --step=1 --format=csv 0 100", "vaptab --pressure --step=0.5 0.5 5",
      "--format=csv",
      "--format=tsv", "--format=json", "--format=table", "--exact", "-999 to 9999", "vaptab -50 100", "125", "141"};
  // clang-format on
  for (const char* words : help_words) {
    EXPECT_NE(out.find(words), std::string::npos) << words;
  }
  EXPECT_FALSE(testing_support::read_file(directory.file(vaptab_test::table_file_name)));
}

TEST(Version, NamesTheVersionOfTheTitleAndTheFormulation) {
  TemporaryDirectory directory;
  const ChildResult version = run_with({"--version"}, directory);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.errors, "");
  const std::vector<std::string> lines = lines_of(version.output);
  ASSERT_EQ(lines.size(), 2u) << version.output;
  EXPECT_EQ(lines[0], "vaptab 3.00");
  EXPECT_NE(std::string_view(texts::console_title).find("(Ver.3.00)"), std::string_view::npos);
  EXPECT_NE(lines[1].find("IFC-67"), std::string::npos) << lines[1];
}

TEST(Help, ARefusedWriteIsNumber38) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.output_path = "/dev/full";
  const ChildResult help = run_with({"--help"}, directory, options);
  EXPECT_EQ(help.exit_status, 38);
  EXPECT_EQ(help.errors.substr(0, help.errors.find("Image ")),
            "vaptab: No space left on device\r\nvaptab: severe (38): error during write, unit -1, file CONOUT$\r\n");
}

// A reader that goes before the text is written (`vaptab --help | head -1`,
// `v=$(vaptab --version | head -n1)` under pipefail) ends the run quietly
// with 141, as for a table; a full disk stays the refused write it is.
class ReaderGone : public testing::TestWithParam<const char*> {};

TEST_P(ReaderGone, EndsTheAnswerQuietlyWith141) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.output_reader_gone = true;
  const ChildResult answer = run_with({GetParam()}, directory, options);
  EXPECT_EQ(answer.signal, 0);
  EXPECT_EQ(answer.exit_status, 141);
  EXPECT_EQ(answer.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Requests, ReaderGone, testing::Values("--help", "--version"),
                         [](const auto& info) { return std::string(info.param).substr(2); });

// The text goes out in one write, which the pipe takes whole before `head`
// can read its first line: the program ends with 0 in every round, and the
// pipeline does under pipefail.
TEST_P(ReaderGone, ThatTakesTheFirstLineLeavesTheRunItsZero) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.script = testing_support::whole_input("");
  options.extra_environment = {std::string("VAPTAB=") + VAPTAB_BINARY, std::string("REQUEST=") + GetParam()};
  const ChildResult shell = testing_support::run_child(
      "/bin/bash",
      {"-c",
       "set -o pipefail; for round in $(seq 30); do v=$(\"$VAPTAB\" \"$REQUEST\" | head -n1) || exit $?; done; "
       "printf '%s\\n' \"$v\""},
      options);
  EXPECT_EQ(shell.exit_status, 0) << shell.errors;
  EXPECT_FALSE(shell.output.empty());
}

// The texts follow the locale wherever they go: UTF-8 in a UTF-8 locale,
// on a terminal and through a pipe alike (help is read through a pager);
// the program's Shift-JIS bytes in the C locale.
struct LocaleCase {
  const char* name;
  const char* argument;
  std::vector<std::string> environment;
  bool on_a_terminal;
  bool utf8;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class InTheLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(InTheLocale, TheTextIsTheProgramsBytesInTheLocalesCharacterSet) {
  const LocaleCase& c = GetParam();
  if (c.utf8 && !testing_support::utf8_locale_available()) GTEST_SKIP() << "no C.UTF-8 locale here";
  TemporaryDirectory directory;
  const ChildResult own_bytes = run_with({c.argument}, directory, in_the_c_locale());
  ASSERT_EQ(own_bytes.exit_status, 0);
  const std::string expected = c.utf8 ? testing_support::cp932_as_utf8(own_bytes.output) : own_bytes.output;
  if (c.utf8) {
    ASSERT_NE(expected, own_bytes.output) << "the help holds Japanese text";
  }
  if (c.on_a_terminal) {
    PtySession session(VAPTAB_BINARY, directory.path(), {{c.argument}, c.environment});
    EXPECT_EQ(session.wait_for_exit(), 0);
    EXPECT_EQ(session.screen(), expected);
  } else {
    ChildOptions options;
    options.extra_environment = c.environment;
    const ChildResult piped = run_with({c.argument}, directory, options);
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(piped.output, expected);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Locales, InTheLocale,
    testing::Values(LocaleCase{"help_utf8_terminal", "--help", {"LANG=C.UTF-8"}, true, true},
                    LocaleCase{"help_utf8_pipe", "--help", {"LC_ALL=C.UTF-8"}, false, true},
                    LocaleCase{"help_c_terminal", "--help", {"LC_ALL=C"}, true, false},
                    LocaleCase{"help_c_pipe", "--help", {"LANG=C.UTF-8", "LC_ALL=C"}, false, false},
                    LocaleCase{"version_utf8_terminal", "--version", {"LANG=C.UTF-8"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A command line that is not FIRST LAST, with the dialog's answers at hand
// on standard input: the answer or the refusal, and never the dialog. Where
// --help and --version answer and what is refused is the module's test
// (tests/app/command_line_test.cc); here, one run of each status.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* first_output_line;  // of standard output; "" for none
  const char* problem;            // the first line of standard error; "" for none
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class OtherCommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(OtherCommandLines, AnswerOrAreRefusedAndNeverStartTheDialog) {
  const CommandLineCase& c = GetParam();
  TemporaryDirectory directory;
  ChildOptions options = in_the_c_locale();
  options.script = testing_support::whole_input("0\n100\n4\n1\n\n");
  const ChildResult run = run_with(c.arguments, directory, options);
  EXPECT_EQ(run.exit_status, c.status);
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.first_output_line);
  EXPECT_EQ(run.errors, *c.problem == '\0' ? std::string()
                                           : std::string(c.problem) + "\nTry 'vaptab --help' for more information.\n");
  EXPECT_FALSE(testing_support::read_file(directory.file(vaptab_test::table_file_name)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, OtherCommandLines,
    testing::Values(
        CommandLineCase{"version_after_an_operand", {"x", "--version"}, 0, "vaptab 3.00", ""},
        CommandLineCase{"a_word", {"help"}, 125, "",
                        "vaptab: invalid temperature 'help' (a number from -999 to 9999 with at most 3 decimals)"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
