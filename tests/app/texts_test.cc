// Every text is decoded from code page 932 with the C library's converter and
// compared with its readable form, written here in UTF-8, and with its length
// in bytes.
#include "app/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace texts = app::texts;

// The UTF-8 form of CP932 bytes, or nothing (with the reason in `why`) when
// the converter is missing or the bytes are not valid CP932.
std::optional<std::string> decode_cp932(std::string_view bytes, std::string& why) {
  const iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    why = std::string("iconv_open(UTF-8, CP932): ") + std::strerror(errno);
    return std::nullopt;
  }
  std::string in(bytes);
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  const int saved_errno = errno;
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    why = "iconv stopped at byte " + std::to_string(in.size() - in_left) + ": " + std::strerror(saved_errno);
    return std::nullopt;
  }
  out.resize(out.size() - out_left);
  return out;
}

// Asserts success and returns the UTF-8 form.
std::string decoded(std::string_view bytes) {
  std::string why;
  const std::optional<std::string> text = decode_cp932(bytes, why);
  EXPECT_TRUE(text.has_value()) << why;
  return text.value_or("");
}

struct TextCase {
  const char* name;
  std::string_view bytes;     // the program's text
  std::string_view readable;  // what it must read as, UTF-8
  std::size_t length;         // its length in bytes
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const TextCase text_cases[] = {
    {"console_title", texts::console_title, "水蒸気の飽和圧力･比容積の計算 (Ver.3.00)", 40},
    {"page_title", texts::page_title, "水蒸気の飽和圧力・比容積の計算 (Ver.3.00)", 41},
    {"first_temperature_prompt", texts::first_temperature_prompt, " 計算する最初の温度: ", 21},
    {"last_temperature_prompt", texts::last_temperature_prompt, " 計算する最後の温度: ", 21},
    {"input_error", texts::input_error, "入力エラーです。", 16},
    {"ask_again_message", texts::ask_again_message, "もう一度最大温度を入力！", 24},
    {"pitch_prompt", texts::pitch_prompt, " 計算ピッチを選択: ", 19},
    {"output_prompt", texts::output_prompt, " 番号(1..3)を選択して下さい:", 28},
    {"ready_message", texts::ready_message, "準備が出来たらキーをどれか押して下さい", 38},

    {"pitch_menu_1", texts::pitch_menu[0], "*************************", 25},
    {"pitch_menu_2", texts::pitch_menu[1], "*  計算ピッチ選択表     *", 25},
    {"pitch_menu_3", texts::pitch_menu[2], "*************************", 25},
    {"pitch_menu_4", texts::pitch_menu[3], "*  1  0.01 deg C        *", 25},
    {"pitch_menu_5", texts::pitch_menu[4], "*  2  0.10 deg C        *", 25},
    {"pitch_menu_6", texts::pitch_menu[5], "*  3  1.0  deg C        *", 25},
    {"pitch_menu_7", texts::pitch_menu[6], "*  4 10.0  deg C(Only)  *", 25},
    {"pitch_menu_8", texts::pitch_menu[7], "*************************", 25},

    {"output_menu_1", texts::output_menu_lines[0], "*************************************", 37},
    {"output_menu_2", texts::output_menu_lines[1], "*  計算結果出力メニュー             *", 37},
    {"output_menu_3", texts::output_menu_lines[2], "*************************************", 37},
    {"output_menu_4", texts::output_menu_lines[3], "*  1. ファイル(VAPTABV30.DOC)に出力 *", 37},
    {"output_menu_5", texts::output_menu_lines[4], "*  2. 印字する                      *", 37},
    {"output_menu_6", texts::output_menu_lines[5], "*  3. 印字しない                    *", 37},
    {"output_menu_7", texts::output_menu_lines[6], "*************************************", 37},

    {"temperature_label", texts::temperature_label, "温度(deg)", 9},
    {"pressure_mpa_label", texts::pressure_mpa_label, "(MPa)", 5},
    {"pressure_kgf_label", texts::pressure_kgf_label, "(KG/m2 A)", 9},
    {"liquid_volume_label", texts::liquid_volume_label, "v1(m3/Kg)", 9},
    {"vapour_volume_label", texts::vapour_volume_label, "v2(m3/Kg)", 9},
    {"density_label", texts::density_label, "(1/v2)(KG/m3)", 13},
    {"set_pressure_label", texts::set_pressure_label, "p_set(MPa)", 10},
    {"table_file_in_use", texts::table_file_in_use, "は他で使用中です。空くまで待ちます", 34},
};

class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, ReadsAsItsTextAndHasItsLength) {
  const TextCase& c = GetParam();
  EXPECT_EQ(decoded(c.bytes), c.readable);
  EXPECT_EQ(c.bytes.size(), c.length);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllTexts, TextTest, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The two titles are one line with two different middle dots: a one-byte
// half-width dot on the console, a two-byte full-width dot in the table.
// glibc's CP932 table reads 0xA5 as U+FF65 and 0x81 0x45 as U+30FB; the
// bytes are checked as well, so the distinction holds whatever a decoder
// makes of the full-width dot.
constexpr std::size_t dot_offset = 16;  // after 水蒸気の飽和圧力, 8 full-width

TEST(TitleTest, ConsoleTitleHasHalfWidthMiddleDot) {
  ASSERT_GT(texts::console_title.size(), dot_offset);
  EXPECT_EQ(static_cast<unsigned char>(texts::console_title[dot_offset]), 0xA5);
  const std::string text = decoded(texts::console_title);
  EXPECT_NE(text.find("\uFF65"), std::string::npos);
  EXPECT_EQ(text.find("\u30FB"), std::string::npos);
}

TEST(TitleTest, PageTitleHasFullWidthMiddleDot) {
  ASSERT_GT(texts::page_title.size(), dot_offset + 1);
  EXPECT_EQ(static_cast<unsigned char>(texts::page_title[dot_offset]), 0x81);
  EXPECT_EQ(static_cast<unsigned char>(texts::page_title[dot_offset + 1]), 0x45);
  const std::string text = decoded(texts::page_title);
  EXPECT_NE(text.find("\u30FB"), std::string::npos);
  EXPECT_EQ(text.find("\uFF65"), std::string::npos);
  EXPECT_EQ(text.find("\u00B7"), std::string::npos);
}

TEST(TitleTest, TitlesDifferOnlyInTheirMiddleDot) {
  std::string page(texts::page_title);
  ASSERT_GT(page.size(), dot_offset + 1);
  page.replace(dot_offset, 2, "\xA5");
  EXPECT_EQ(page, texts::console_title);
}

TEST(AttributionLineTest, IsOnePrintableAsciiLineOfAtMost43Bytes) {
  const std::string_view line = texts::attribution_line;
  EXPECT_FALSE(line.empty());
  EXPECT_LE(line.size(), 43u);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << "byte " << i << " is " << int{byte};
  }
}

}  // namespace
