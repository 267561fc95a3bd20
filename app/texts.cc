#include "app/texts.h"

// Each text is spelt in Shift-JIS byte escapes, both bytes of a full-width
// character escaped, with its readable form in the comment above it. Where an
// escape is followed by a hex digit the literal is split, so the escape ends.
// constinit keeps every text out of dynamic initialisation, so other static
// objects may use them.

namespace app::texts {

using namespace std::string_view_literals;

// 水蒸気の飽和圧力･比容積の計算 (Ver.3.00)
constinit const std::string_view console_title =
    "\x90\x85\x8f\xf6\x8b\x43\x82\xcc\x96\x4f\x98\x61\x88\xb3\x97\xcd\xa5"
    "\x94\xe4\x97\x65\x90\xcf\x82\xcc\x8c\x76\x8e\x5a (Ver.3.00)"sv;

// 水蒸気の飽和圧力・比容積の計算 (Ver.3.00)
constinit const std::string_view page_title =
    "\x90\x85\x8f\xf6\x8b\x43\x82\xcc\x96\x4f\x98\x61\x88\xb3\x97\xcd\x81\x45"
    "\x94\xe4\x97\x65\x90\xcf\x82\xcc\x8c\x76\x8e\x5a (Ver.3.00)"sv;

constinit const std::string_view attribution_line = "Saturation table of water and steam, IFC-67"sv;

// " 計算する最初の温度: "
constinit const std::string_view first_temperature_prompt =
    " \x8c\x76\x8e\x5a\x82\xb7\x82\xe9\x8d\xc5\x8f\x89\x82\xcc\x89\xb7\x93\x78: "sv;

// " 計算する最後の温度: "
constinit const std::string_view last_temperature_prompt =
    " \x8c\x76\x8e\x5a\x82\xb7\x82\xe9\x8d\xc5\x8c\xe3\x82\xcc\x89\xb7\x93\x78: "sv;

// 入力エラーです。
constinit const std::string_view input_error = "\x93\xfc\x97\xcd\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\x81\x42"sv;

// もう一度最大温度を入力！
constinit const std::string_view ask_again_message =
    "\x82\xe0\x82\xa4\x88\xea\x93\x78\x8d\xc5\x91\xe5\x89\xb7\x93\x78\x82\xf0"
    "\x93\xfc\x97\xcd\x81\x49"sv;

// " 計算ピッチを選択: "
constinit const std::string_view pitch_prompt = " \x8c\x76\x8e\x5a\x83\x73\x83\x62\x83\x60\x82\xf0\x91\x49\x91\xf0: "sv;

// " 番号(1..3)を選択して下さい:"
constinit const std::string_view output_prompt =
    " \x94\xd4\x8d\x86(1..3)\x82\xf0\x91\x49\x91\xf0\x82\xb5\x82\xc4\x89\xba"
    "\x82\xb3\x82\xa2:"sv;

// 準備が出来たらキーをどれか押して下さい
constinit const std::string_view ready_message =
    "\x8f\x80\x94\xf5\x82\xaa\x8f\x6f\x97\x88\x82\xbd\x82\xe7\x83\x4c\x81\x5b"
    "\x82\xf0\x82\xc7\x82\xea\x82\xa9\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3"
    "\x82\xa2"sv;

constinit const std::array<std::string_view, 8> pitch_menu = {
    "*************************"sv,
    // "*  計算ピッチ選択表     *"
    "*  \x8c\x76\x8e\x5a\x83\x73\x83\x62\x83\x60\x91\x49\x91\xf0\x95\x5c     *"sv,
    "*************************"sv,
    "*  1  0.01 deg C        *"sv,
    "*  2  0.10 deg C        *"sv,
    "*  3  1.0  deg C        *"sv,
    "*  4 10.0  deg C(Only)  *"sv,
    "*************************"sv,
};

constinit const std::array<std::string_view, 7> output_menu_lines = {
    "*************************************"sv,
    // "*  計算結果出力メニュー             *"
    "*  \x8c\x76\x8e\x5a\x8c\x8b\x89\xca\x8f\x6f\x97\xcd\x83\x81\x83\x6a\x83\x85"
    "\x81\x5b             *"sv,
    "*************************************"sv,
    // "*  1. ファイル(VAPTABV30.DOC)に出力 *"
    "*  1. \x83\x74\x83\x40\x83\x43\x83\x8b(VAPTABV30.DOC)\x82\xc9\x8f\x6f\x97\xcd *"sv,
    // "*  2. 印字する                      *"
    "*  2. \x88\xf3\x8e\x9a\x82\xb7\x82\xe9                      *"sv,
    // "*  3. 印字しない                    *"
    "*  3. \x88\xf3\x8e\x9a\x82\xb5\x82\xc8\x82\xa2                    *"sv,
    "*************************************"sv,
};

// 温度(deg)
constinit const std::string_view temperature_label = "\x89\xb7\x93\x78(deg)"sv;
constinit const std::string_view pressure_mpa_label = "(MPa)"sv;
constinit const std::string_view pressure_kgf_label = "(KG/m2 A)"sv;
constinit const std::string_view liquid_volume_label = "v1(m3/Kg)"sv;
constinit const std::string_view vapour_volume_label = "v2(m3/Kg)"sv;
constinit const std::string_view density_label = "(1/v2)(KG/m3)"sv;
constinit const std::string_view set_pressure_label = "p_set(MPa)"sv;

// "は他で使用中です。空くまで待ちます"
constinit const std::string_view table_file_in_use =
    "\x82\xcd\x91\xbc\x82\xc5\x8e\x67\x97\x70\x92\x86\x82\xc5\x82\xb7\x81\x42"
    "\x8b\xf3\x82\xad\x82\xdc\x82\xc5\x91\xd2\x82\xbf\x82\xdc\x82\xb7"sv;

}  // namespace app::texts
