// The built program's console in each locale: on a terminal whose locale
// speaks UTF-8 the dialog and a table on the console show as UTF-8; a
// terminal in any other locale, a pipe and the table file get the Shift-JIS
// bytes as they always were. What a UTF-8 terminal should show is the
// system iconv's decoding of those bytes, not the program's own conversion.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"
#include "tests/support/utf8_terminal.h"

namespace {

using testing_support::cp932_as_utf8;
using testing_support::utf8_columns;
using testing_support::utf8_locale_available;

std::string text(std::string_view bytes) { return std::string(bytes); }

// "水蒸気の飽和圧力･比容積の計算 (Ver.3.00)", spelt in UTF-8 by hand: the middle
// dot is the half-width one, U+FF65.
const std::string utf8_console_title =
    "\xe6\xb0\xb4\xe8\x92\xb8\xe6\xb0\x97\xe3\x81\xae\xe9\xa3\xbd\xe5\x92\x8c\xe5\x9c\xa7\xe5\x8a\x9b"
    "\xef\xbd\xa5\xe6\xaf\x94\xe5\xae\xb9\xe7\xa9\x8d\xe3\x81\xae\xe8\xa8\x88\xe7\xae\x97 (Ver.3.00)";

struct LocaleCase {
  const char* name;
  std::vector<std::string> environment;  // on top of LANG, LC_ALL and LC_CTYPE all unset
  bool utf8;                             // the terminal should show UTF-8
  const char* other_charset = nullptr;   // or this character set instead (iconv's name)
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// Shift-JIS bytes in another character set, by the C library's conversion;
// "" when they cannot be converted.
std::string converted_from_cp932(const std::string& sjis, const char* charset) {
  iconv_t conversion = ::iconv_open(charset, "CP932");
  if (conversion == reinterpret_cast<iconv_t>(-1)) return "";
  std::string out(4 * sjis.size() + 4, '\0');
  char* in = const_cast<char*>(sjis.data());
  std::size_t in_left = sjis.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  const bool whole = ::iconv(conversion, &in, &in_left, &at, &out_left) != static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  out.resize(whole ? out.size() - out_left : 0);
  return out;
}

const LocaleCase c_locale{"no_locale_set", {}, false};
const LocaleCase utf8_locale{"lang_c_utf8", {"LANG=C.UTF-8"}, true};

// Shift-JIS bytes as the terminal of `locale` should show them.
std::string on_screen(const LocaleCase& locale, std::string_view sjis) {
  if (locale.other_charset != nullptr) return converted_from_cp932(text(sjis), locale.other_charset);
  return locale.utf8 ? cp932_as_utf8(text(sjis)) : text(sjis);
}

class TerminalLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    if (GetParam().utf8 && !utf8_locale_available()) GTEST_SKIP() << "no C.UTF-8 locale here";
  }
};

TEST_P(TerminalLocale, StartOfTheDialog) {
  const LocaleCase& c = GetParam();
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path(), {{}, c.environment});
  ASSERT_TRUE(session.await(on_screen(c, console::shown(texts::first_temperature_prompt)))) << session.screen();
  session.type("0\r");
  ASSERT_TRUE(session.await(on_screen(c, console::shown(texts::last_temperature_prompt)))) << session.screen();
  // Title, attribution, empty line, first prompt with the echo of "0" and
  // Enter, the blank line (CR alone) and the second prompt behind its LF.
  const std::string shift_jis_screen = text(texts::console_title) + "\r\n" + text(texts::attribution_line) +
                                       "\r\n\r\n" + console::shown(texts::first_temperature_prompt) + "0\n" + "\r\n" +
                                       console::shown(texts::last_temperature_prompt);
  EXPECT_EQ(session.screen(), on_screen(c, shift_jis_screen));
  if (c.utf8) {
    EXPECT_EQ(session.screen().substr(0, utf8_console_title.size()), utf8_console_title);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalLocale,
    testing::Values(utf8_locale, LocaleCase{"lc_ctype_c_utf8", {"LC_CTYPE=C.UTF-8"}, true},
                    LocaleCase{"lc_all_c_utf8_over_lang_c", {"LANG=C", "LC_ALL=C.UTF-8"}, true},
                    LocaleCase{"lc_all_c_over_lang_c_utf8", {"LANG=C.UTF-8", "LC_ALL=C"}, false}, c_locale,
                    // A locale that was never installed counts by the
                    // character set its name ends in.
                    LocaleCase{"an_uninstalled_utf8_locale", {"LC_ALL=xx_XX.UTF-8"}, true},
                    LocaleCase{"an_uninstalled_utf8_locale_by_lang", {"LANG=xx_YY.utf8@euro"}, true},
                    LocaleCase{"an_uninstalled_latin_locale", {"LANG=xx_YY.ISO-8859-1"}, false},
                    LocaleCase{"an_uninstalled_locale_without_a_character_set", {"LANG=xx_YY"}, false},
                    LocaleCase{"the_c_locale_over_an_uninstalled_one", {"LANG=xx_YY.UTF-8", "LC_ALL=C"}, false},
                    // Two uninstalled locales of different character sets:
                    // LC_ALL's wins over LANG's, either way round.
                    LocaleCase{"an_uninstalled_euc_jp_lc_all_over_a_utf8_lang",
                               {"LC_ALL=xx_YY.eucJP", "LANG=en_US.UTF-8"}, false, "EUC-JP"},
                    LocaleCase{"an_uninstalled_utf8_lc_all_over_an_euc_jp_lang",
                               {"LC_ALL=xx_YY.UTF-8", "LANG=xx_ZZ.eucJP"}, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct TerminalRun {
  int exit_status = -1;
  std::string screen;
  std::optional<std::string> table_file;
};

// A whole run from 0 to 100 °C to `destination`, every answer typed when
// its question is on the screen.
TerminalRun whole_run_on_a_terminal(const LocaleCase& locale, const std::string& destination) {
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path(), {{}, locale.environment});
  const std::pair<std::string, std::string> steps[] = {
      {console::shown(texts::first_temperature_prompt), "0\r"},
      {console::shown(texts::last_temperature_prompt), "100\r"},
      {console::shown(texts::pitch_prompt), "4\r"},
      {console::shown(texts::output_prompt), destination + "\r"},
      {text(texts::ready_message), "\r"},
  };
  TerminalRun run;
  for (const auto& [question, answer] : steps) {
    if (!session.await(on_screen(locale, question))) {
      ADD_FAILURE() << locale.name << ": no question on the screen:\n" << session.screen();
      return run;
    }
    session.type(answer);
  }
  run.exit_status = session.wait_for_exit();
  run.screen = session.screen();
  run.table_file = testing_support::read_file(directory.file(vaptab_test::table_file_name));
  return run;
}

// The lines of a screen without their CR and FF bytes, which take no column.
std::vector<std::string> screen_lines(const std::string& screen) {
  std::vector<std::string> lines(1);
  for (const char byte : screen) {
    if (byte == '\n') {
      lines.emplace_back();
    } else if (byte != '\r' && byte != '\f') {
      lines.back() += byte;
    }
  }
  return lines;
}

class WholeRunOnATerminal : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!utf8_locale_available()) GTEST_SKIP() << "no C.UTF-8 locale here";
  }
};

TEST_P(WholeRunOnATerminal, TheUtf8ScreenIsTheShiftJisScreenDecodedAndTheFileIsUnchanged) {
  const std::string destination = GetParam();
  const TerminalRun shift_jis = whole_run_on_a_terminal(c_locale, destination);
  const TerminalRun utf8 = whole_run_on_a_terminal(utf8_locale, destination);
  ASSERT_EQ(shift_jis.exit_status, 0) << shift_jis.screen;
  ASSERT_EQ(utf8.exit_status, 0) << utf8.screen;
  EXPECT_EQ(utf8.screen, cp932_as_utf8(shift_jis.screen));
  // The table file is Shift-JIS whatever the terminal speaks.
  EXPECT_EQ(utf8.table_file, shift_jis.table_file);
  if (destination == "1") {
    ASSERT_TRUE(utf8.table_file);
    EXPECT_EQ(vaptab_test::view_table(*utf8.table_file).shape, "TA_H_RRRRR_RRRRR_R");
  }
}

TEST_P(WholeRunOnATerminal, EveryLineTakesAsManyColumnsAsItsShiftJisBytes) {
  const TerminalRun shift_jis = whole_run_on_a_terminal(c_locale, GetParam());
  const TerminalRun utf8 = whole_run_on_a_terminal(utf8_locale, GetParam());
  const std::vector<std::string> bytes_lines = screen_lines(shift_jis.screen);
  const std::vector<std::string> shown_lines = screen_lines(utf8.screen);
  ASSERT_EQ(shown_lines.size(), bytes_lines.size());
  for (std::size_t i = 0; i < shown_lines.size(); ++i) {
    EXPECT_EQ(utf8_columns(shown_lines[i]), static_cast<int>(bytes_lines[i].size())) << shown_lines[i];
  }
}

// 1 the table file, 3 the table on the console after the dialog.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Destinations, WholeRunOnATerminal, testing::Values("1", "3"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "file" : "console"); });
// clang-format on

struct PipeCase {
  const char* name;
  const char* locale_setting;
};
void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class ThroughAPipe : public testing::TestWithParam<PipeCase> {};

TEST_P(ThroughAPipe, TheConsoleAndTheFileKeepTheirShiftJisBytes) {
  TemporaryDirectory directory;
  testing_support::ChildOptions options;
  options.script = testing_support::whole_input("0\n100\n4\n1\n\n");
  options.extra_environment = {GetParam().locale_setting};
  const vaptab_test::VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, console::whole_dialog());
  ASSERT_TRUE(run.table_file);
  EXPECT_EQ(*run.table_file, *vaptab_test::run_vaptab("0\n100\n4\n1\n\n").table_file);
  EXPECT_EQ(vaptab_test::view_table(*run.table_file).shape, "TA_H_RRRRR_RRRRR_R");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, ThroughAPipe,
                         testing::Values(PipeCase{"lc_all_c_utf8", "LC_ALL=C.UTF-8"},
                                         PipeCase{"lang_c_utf8", "LANG=C.UTF-8"},
                                         PipeCase{"lc_all_c", "LC_ALL=C"}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
