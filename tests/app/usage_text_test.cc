// The help of each system: the printer, a script's answers, the exit
// statuses and the documents as that system names them, and everything
// else the same. The Windows help is built here too, from the same text
// function that vaptab.exe's build chooses it in.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/usage.h"
#include "textio/failure_catalogue.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

struct HelpCase {
  const char* name;
  app::HelpSystem system;
  std::vector<const char*> named;    // each in the help
  std::vector<const char*> unnamed;  // none in the help
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class SystemHelp : public testing::TestWithParam<HelpCase> {};

TEST_P(SystemHelp, NamesTheSystemsPrinterShellStatusesAndDocumentsInLinesOf80Columns) {
  const HelpCase& c = GetParam();
  const std::string help = app::usage_text(c.system);
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(help.find('\r'), std::string::npos) << "lines end with LF alone";
  EXPECT_EQ(help.find("\n\n\n"), std::string::npos) << "one blank line between paragraphs";
  for (const std::string& line : lines_of(help)) EXPECT_LE(line.size(), 80u) << line;
  for (const char* words : c.named) EXPECT_NE(help.find(words), std::string::npos) << words;
  for (const char* words : c.unnamed) EXPECT_EQ(help.find(words), std::string::npos) << words;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Systems, SystemHelp,
    testing::Values(
        HelpCase{"posix", app::HelpSystem::posix,
                 {"/dev/lp0", "CUPS queue", "$LPDEST", "printf '0\\n370\\n4\\n1\\n\\n' | vaptab > /dev/null",
                  "130, 1 and 2 Ctrl+C,\nCtrl+\\ and a closed terminal", "\"man vaptab\" says more.\n"},
                 {"PRN", "net use", "0xC0", "cmd.exe", "README.txt", "NUL"}},
        HelpCase{"windows", app::HelpSystem::windows,
                 {"the printer PRN", "net use LPT1: \\\\server\\printer",
                  // cmd.exe's echo: "echo 0&" writes "0" and no blank, "echo." an empty line.
                  "Answers from a cmd.exe script", "(echo 0& echo 370& echo 4& echo 1& echo.) | vaptab > NUL",
                  "0xC000013A, 1 and 2 Ctrl+C, Ctrl+Break and a closed\nconsole window",
                  "0xC0000000 plus the number", "README.txt, beside vaptab.exe, says more.\n"},
                 {"/dev/", "CUPS", "$LPDEST", "$PRINTER", "printf", "man vaptab", "130", "Ctrl+\\", "terminal"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The Windows statuses of the reports that the help names: the failure's
// code, as the program ends with it, with the report's number beside it.
TEST(WindowsHelp, GivesEachReportsStatusAsTheFailuresCodeBesideItsNumber) {
  const std::string help = app::usage_text(app::HelpSystem::windows);
  using textio::FailureNumber;
  for (FailureNumber number : {FailureNumber::end_of_file, FailureNumber::close_error, FailureNumber::write_error,
                               FailureNumber::input_conversion}) {
    char status[32];
    std::snprintf(status, sizeof status, "0x%08X (%d)", static_cast<unsigned>(textio::failure_code(number)),
                  static_cast<int>(number));
    EXPECT_NE(help.find(status), std::string::npos) << status;
  }
  // -1073741824 is 0xC0000000 as cmd.exe's signed %ERRORLEVEL% shows it.
  EXPECT_EQ(static_cast<int>(textio::failure_code(FailureNumber::end_of_file)), -1073741824 + 24);
  EXPECT_NE(help.find("as negative numbers, -1073741824 plus"), std::string::npos);
}

// Besides the lines that name the system's own, both helps are the same
// lines in the same order: the usage, the dialog, the options, the examples.
TEST(SystemHelps, ShareEveryOtherLine) {
  const auto shared_lines = [](app::HelpSystem system) {
    std::vector<std::string> shared;
    bool in_statuses = false;
    for (const std::string& line : lines_of(app::usage_text(system))) {
      if (line.starts_with("Exit status:")) in_statuses = true;
      if (line.empty()) in_statuses = false;
      const bool own = in_statuses || line.starts_with("  2  ") || line.starts_with("     ") ||
                       line.starts_with("Answers from ") || line.find("| vaptab >") != std::string::npos ||
                       line.ends_with(" says more.");
      if (!own) shared.push_back(line);
    }
    return shared;
  };
  const std::vector<std::string> posix = shared_lines(app::HelpSystem::posix);
  EXPECT_GT(posix.size(), 40u);
  EXPECT_EQ(shared_lines(app::HelpSystem::windows), posix);
}

}  // namespace
