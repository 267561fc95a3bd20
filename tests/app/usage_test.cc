// "--help" and "--version" as the single argument of the built program, on
// a pipe and on terminals; every other command line starts the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "tests/app/vaptab_run.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"
#include "tests/support/utf8_terminal.h"

namespace {

namespace texts = app::texts;
namespace console = vaptab_test::console;
using testing_support::ChildOptions;
using testing_support::ChildResult;
using testing_support::PtySession;
using testing_support::TemporaryDirectory;

// Runs the program with `arguments` in `directory`, standard input empty.
ChildResult run_with(const std::vector<std::string>& arguments, const TemporaryDirectory& directory,
                     ChildOptions options = {}) {
  options.directory = directory.path();
  const char* sanitizer_options = std::getenv("TSAN_OPTIONS");
  options.extra_environment.push_back("TSAN_OPTIONS=" +
                                      std::string(sanitizer_options != nullptr ? sanitizer_options : "") +
                                      ":atexit_sleep_ms=0");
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

TEST(Help, TellsTheQuestionsTheDestinationsAScriptAndTheStatusesAndEndsWith0) {
  TemporaryDirectory directory;
  const ChildResult help = run_with({"--help"}, directory);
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
  for (const char* words : {"VAPTABV30.DOC", "/dev/lp0", "console", "| vaptab > /dev/null", "Exit status",
                            "24", "38", "64", "man vaptab"}) {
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

// On a terminal the texts follow the console: UTF-8 in a UTF-8 locale, the
// bytes of a pipe in the C locale.
struct TerminalCase {
  const char* name;
  const char* argument;
  std::vector<std::string> environment;
  bool utf8;
};
void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class OnATerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(OnATerminal, TheTextIsThatOfAPipeInTheTerminalsCharacterSet) {
  const TerminalCase& c = GetParam();
  if (c.utf8 && !testing_support::utf8_locale_available()) GTEST_SKIP() << "no C.UTF-8 locale here";
  TemporaryDirectory directory;
  const ChildResult piped = run_with({c.argument}, directory);
  PtySession session(VAPTAB_BINARY, directory.path(), {{c.argument}, c.environment});
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_EQ(session.screen(), c.utf8 ? testing_support::cp932_as_utf8(piped.output) : piped.output);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OnATerminal,
    testing::Values(TerminalCase{"help_utf8", "--help", {"LANG=C.UTF-8"}, true},
                    TerminalCase{"help_c", "--help", {"LC_ALL=C"}, false},
                    TerminalCase{"version_utf8", "--version", {"LANG=C.UTF-8"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class OtherCommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(OtherCommandLines, StartTheDialogAndIgnoreTheirArguments) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.input = "0\n100\n4\n1\n\n";
  const ChildResult run = run_with(GetParam().arguments, directory, options);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.output, console::whole_dialog());
  EXPECT_TRUE(testing_support::read_file(directory.file(vaptab_test::table_file_name)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OtherCommandLines,
    testing::Values(CommandLineCase{"none", {}}, CommandLineCase{"help_and_more", {"--help", "x"}},
                    CommandLineCase{"version_after_another", {"x", "--version"}},
                    CommandLineCase{"help_twice", {"--help", "--help"}}, CommandLineCase{"short_h", {"-h"}},
                    CommandLineCase{"upper_case", {"--HELP"}}, CommandLineCase{"with_a_value", {"--version=1"}},
                    CommandLineCase{"a_prefix", {"--he"}}, CommandLineCase{"empty", {""}},
                    CommandLineCase{"a_word", {"help"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
