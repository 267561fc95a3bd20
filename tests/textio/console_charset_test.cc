// The console's character set: converted from Shift-JIS only for a terminal
// whose locale speaks UTF-8 or EUC-JP, record by record, with the framing
// bytes and the line state as they are; the file, the printer and the
// reports keep their bytes in every case.
#include "textio/console_charset.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/fake_platform.h"
#include "textio/output_statements.h"
#include "textio/plain_text_output.h"
#include "textio/run_ending.h"

namespace textio {
namespace {

using testing_support::FakeRun;

// Shift-JIS: 入 93 FC, 力 97 CD, the half-width middle dot A5.
const std::string sjis_nyuuryoku_dot = "\x93\xfc\x97\xcd\xa5";
const std::string sjis_nyuu = "\x93\xfc";
const std::string sjis_ryoku = "\x97\xcd";

// The same characters in UTF-8 (U+5165, U+529B, U+FF65) and in EUC-JP
// (C6 FE, CE CF, and the half-width kana behind SS2 8E).
struct Spelling {
  std::string nyuu, ryoku, dot;
};
const Spelling sjis{sjis_nyuu, sjis_ryoku, "\xa5"};
const Spelling utf8{"\xe5\x85\xa5", "\xe5\x8a\x9b", "\xef\xbd\xa5"};
const Spelling euc_jp{"\xc6\xfe", "\xce\xcf", "\x8e\xa5"};

// A text record, a prompt behind it and a message on the default output,
// framed as the console frames them.
std::string console_bytes_of_three_records(const Spelling& s) {
  return s.nyuu + s.ryoku + s.dot + "\r" + "\n" + s.nyuu + ": " + "\n " + s.ryoku + "\r\n";
}

void write_three_records() {
  connect_unit(console_unit(), "CON");
  write_list_form(console_unit(), sjis_nyuuryoku_dot);
  write_record(console_unit(), " " + sjis_nyuu + ": ", /*prompt=*/true);
  write_list_form(default_output(), sjis_ryoku);
}

// Every test starts and ends with the console unconverted.
class ConsoleCharset : public ::testing::Test {
 protected:
  ConsoleCharset() { reset_console_charset_for_test(); }
  ~ConsoleCharset() override { reset_console_charset_for_test(); }
  FakeRun run;
};

struct CharsetCase {
  const char* name;
  bool output_is_terminal;
  const char* codeset;
  const Spelling* shown_as;
  const char* lang = "";  // LANG as set; LC_ALL and LC_CTYPE unset
};
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCharsetTable : public ConsoleCharset, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(ConsoleCharsetTable, ConvertsOnlyForAUtf8OrEucJpTerminal) {
  const CharsetCase& c = GetParam();
  run.platform().output_is_terminal = c.output_is_terminal;
  run.platform().codeset = c.codeset;
  run.platform().environment["LANG"] = c.lang;
  choose_console_charset();
  write_three_records();
  EXPECT_EQ(run.platform().output, console_bytes_of_three_records(*c.shown_as));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TerminalsAndLocales, ConsoleCharsetTable,
    ::testing::Values(CharsetCase{"utf8_terminal", true, "UTF-8", &utf8},
                      CharsetCase{"euc_jp_terminal", true, "EUC-JP", &euc_jp},
                      CharsetCase{"utf8_locale_on_a_pipe", false, "UTF-8", &sjis},
                      CharsetCase{"c_locale_terminal", true, "ANSI_X3.4-1968", &sjis},
                      CharsetCase{"latin1_terminal", true, "ISO-8859-1", &sjis},
                      CharsetCase{"shift_jis_terminal", true, "SHIFT_JIS", &sjis},
                      CharsetCase{"locale_that_cannot_be_set", true, "", &sjis},
                      // Windows' consoles, by their output code page: the
                      // platform itself shows another code page the bytes.
                      CharsetCase{"windows_console_of_code_page_932", true, "CP932", &sjis},
                      CharsetCase{"windows_console_of_code_page_437", true, "CP437", &sjis},
                      CharsetCase{"windows_console_of_code_page_65001", true, "CP65001", &sjis},
                      // A locale that cannot be set counts by the character
                      // set its name ends in, in any spelling and case.
                      CharsetCase{"uninstalled_utf8", true, "", &utf8, "en_US.UTF-8"},
                      CharsetCase{"uninstalled_utf8_lower_case", true, "", &utf8, "de_DE.utf8"},
                      CharsetCase{"uninstalled_utf8_with_a_modifier", true, "", &utf8, "de_DE.Utf-8@euro"},
                      CharsetCase{"uninstalled_euc_jp", true, "", &euc_jp, "ja_JP.eucJP"},
                      CharsetCase{"uninstalled_euc_jp_spelt_out", true, "", &euc_jp, "ja_JP.EUC-JP@x"},
                      CharsetCase{"uninstalled_latin1", true, "", &sjis, "en_US.ISO-8859-1"},
                      CharsetCase{"uninstalled_without_a_character_set", true, "", &sjis, "en_US"},
                      CharsetCase{"uninstalled_utf8_on_a_pipe", false, "", &sjis, "en_US.UTF-8"},
                      CharsetCase{"an_installed_locale_is_not_overruled", true, "ISO-8859-1", &sjis, "xx.UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ConsoleCharset, TheFileThePrinterAndTheReportKeepTheirBytesBesideAConvertedConsole) {
  FakeRun& r = run;
  r.platform().output_is_terminal = true;
  r.platform().codeset = "UTF-8";
  r.platform().files["/dev/lp0"] = "";
  // A directory whose name is Shift-JIS puts those bytes into the report.
  r.platform().directory = "/home/" + sjis_nyuu;
  choose_console_charset();
  const auto status = r.run([] {
    connect_unit(console_unit(), "CON");
    write_list_form(console_unit(), sjis_ryoku);
    connect_unit(result_unit(), "PRN");
    write_list_form(result_unit(), sjis_nyuuryoku_dot);
    close_all_units(nullptr);
    unit_table::reset();
    connect_unit(result_unit(), "VAPTABV30.DOC");
    write_list_form(result_unit(), sjis_nyuuryoku_dot);
    end_run_on_failure(UnitFailure{.number = FailureNumber::write_to_read_only,
                                   .unit_number = result_unit_number,
                                   .unit_name = result_unit().name()});
  });
  ASSERT_TRUE(status);
  EXPECT_EQ(r.platform().output, utf8.ryoku + "\r\n");
  EXPECT_EQ(r.platform().files["/dev/lp0"], sjis_nyuuryoku_dot + "\r\n");
  EXPECT_EQ(r.platform().files["/home/" + sjis_nyuu + "/VAPTABV30.DOC"], sjis_nyuuryoku_dot + "\r\n");
  EXPECT_EQ(r.platform().errors.substr(0, r.platform().errors.find("\r\n")),
            "vaptab: severe (47): write to READONLY file, unit 6, file /home/" + sjis_nyuu + "/VAPTABV30.DOC");
}

TEST_F(ConsoleCharset, ARecordThatCannotBeConvertedIsWrittenAsItIs) {
  run.platform().output_is_terminal = true;
  run.platform().codeset = "UTF-8";
  choose_console_charset();
  connect_unit(console_unit(), "CON");
  // 85 40 is no character of code page 932; a lone lead byte is cut off.
  write_list_form(console_unit(), sjis_nyuu + "\x85\x40");
  write_list_form(console_unit(), sjis_ryoku + "\x81");
  write_list_form(console_unit(), sjis_nyuu);
  EXPECT_EQ(run.platform().output, sjis_nyuu + "\x85\x40\r" + "\n" + sjis_ryoku + "\x81\r" + "\n" + utf8.nyuu + "\r");
}

TEST_F(ConsoleCharset, ShortWritesContinueWithTheConvertedBytes) {
  run.platform().output_is_terminal = true;
  run.platform().codeset = "UTF-8";
  run.platform().max_write = 2;
  choose_console_charset();
  write_three_records();
  EXPECT_EQ(run.platform().output, console_bytes_of_three_records(utf8));
}

TEST_F(ConsoleCharset, PlainTextKeepsItsLineFeedsAndIsConvertedAsTheConsoleIs) {
  run.platform().output_is_terminal = true;
  run.platform().codeset = "UTF-8";
  choose_console_charset();
  EXPECT_FALSE(write_plain_text("a " + sjis_nyuu + "\n\n" + sjis_ryoku + "\n"));
  EXPECT_EQ(run.platform().output, "a " + utf8.nyuu + "\n\n" + utf8.ryoku + "\n");
  // One write: a reader that takes the first line is never refused the rest.
  EXPECT_EQ(run.platform().output_writes, std::vector<std::size_t>{run.platform().output.size()});
}

TEST_F(ConsoleCharset, PlainTextReportsTheRefusedWrite) {
  run.platform().write_failure = testing_support::FakePlatform::WriteFailure{Files::standard_output, 3, ENOSPC};
  const std::optional<UnitFailure> failure = write_plain_text("first\nsecond\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error, ENOSPC);
  EXPECT_EQ(run.platform().output, "fir");
}

}  // namespace
}  // namespace textio
