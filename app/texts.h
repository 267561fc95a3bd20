// The program's texts: every dialog text, the titles, the menus and the
// column labels of the table, as the Shift-JIS (code page 932) bytes that are
// written. Lengths count bytes; a full-width character is two bytes and takes
// two console columns. Prompts include their leading blank control character;
// every other text is the text alone, to which its record adds the blank.
#pragma once

#include <array>
#include <string_view>

namespace app::texts {

/// "水蒸気の飽和圧力･比容積の計算 (Ver.3.00)", 40 bytes, with the one-byte
/// half-width middle dot 0xA5; the banner on the console unit only.
extern const std::string_view console_title;

/// "水蒸気の飽和圧力・比容積の計算 (Ver.3.00)", 41 bytes, with the two-byte
/// full-width middle dot 0x81 0x45; heads every page of the result unit only.
extern const std::string_view page_title;

/// One ASCII line of at most 43 bytes naming the table; follows the console
/// title in the banner and the page title on every page.
extern const std::string_view attribution_line;

/// " 計算する最初の温度: ", 21 bytes, blank control character included.
extern const std::string_view first_temperature_prompt;

/// " 計算する最後の温度: ", 21 bytes, blank control character included.
extern const std::string_view last_temperature_prompt;

/// "入力エラーです。", 16 bytes; written after a temperature or pitch read fails.
extern const std::string_view input_error;

/// "もう一度最大温度を入力！", 24 bytes; written when the last temperature is 0
/// or less.
extern const std::string_view ask_again_message;

/// " 計算ピッチを選択: ", 19 bytes, blank control character included.
extern const std::string_view pitch_prompt;

/// " 番号(1..3)を選択して下さい:", 28 bytes, blank control character included;
/// no blank after the colon.
extern const std::string_view output_prompt;

/// "準備が出来たらキーをどれか押して下さい", 38 bytes; the ready pause.
extern const std::string_view ready_message;

/// The eight text lines of the pitch menu, 25 bytes each, top to bottom; the
/// blank line that closes the menu is not among them.
extern const std::array<std::string_view, 8> pitch_menu;

/// The seven text lines of the output menu, 37 bytes each, top to bottom; the
/// blank lines around them and the output prompt are not among them.
extern const std::array<std::string_view, 7> output_menu_lines;

/// Column labels of the table header, left to right; the blanks between
/// them belong to the header's layout.
/// "温度(deg)", 9 bytes: two full-width characters, then "(deg)".
extern const std::string_view temperature_label;
/// "(MPa)", 5 bytes.
extern const std::string_view pressure_mpa_label;
/// "(KG/m2 A)", 9 bytes.
extern const std::string_view pressure_kgf_label;
/// "v1(m3/Kg)", 9 bytes.
extern const std::string_view liquid_volume_label;
/// "v2(m3/Kg)", 9 bytes.
extern const std::string_view vapour_volume_label;
/// "(1/v2)(KG/m3)", 13 bytes.
extern const std::string_view density_label;
/// "p_set(MPa)", 10 bytes: the pressure asked for, first in a table by
/// pressure.
extern const std::string_view set_pressure_label;

/// "は他で使用中です。空くまで待ちます", 34 bytes: after the table file's path
/// on standard error, when a run waits for another holder of its lock ("is
/// in use elsewhere; waiting until it is free").
extern const std::string_view table_file_in_use;

}  // namespace app::texts
