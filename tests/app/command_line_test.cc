// What parse_command_line makes of an argument list: the dialog, the help,
// the version, the request of a table, or a refusal naming its first
// problem. The whole runs in tests/run check what the program then writes
// and its exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using app::CommandLine;
using app::DataFormat;
using app::TableBasis;
using Kind = CommandLine::Kind;
using Arguments = std::vector<std::string>;

// The arguments behind the program's name, as main hands them on.
CommandLine parse(const Arguments& arguments) {
  std::vector<const char*> argv = {"vaptab"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  return app::parse_command_line(static_cast<int>(arguments.size() + 1), argv.data());
}

// --help and --version answer at once where they are met; no arguments
// is the dialog.
struct AnswerCase {
  const char* name;
  Arguments arguments;
  Kind kind;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answer : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answer, IsTheDialogTheHelpOrTheVersion) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(parse(c.arguments).kind, c.kind);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, Answer,
    testing::Values(
        AnswerCase{"none", {}, Kind::dialog},
        AnswerCase{"help", {"--help"}, Kind::usage},
        AnswerCase{"version", {"--version"}, Kind::version},
        AnswerCase{"help_and_more", {"--help", "x"}, Kind::usage},
        AnswerCase{"version_after_an_operand", {"x", "--version"}, Kind::version},
        AnswerCase{"help_twice", {"--help", "--help"}, Kind::usage},
        AnswerCase{"help_after_a_format", {"--format=csv", "--help"}, Kind::usage},
        AnswerCase{"help_before_a_bad_option", {"--help", "--bogus"}, Kind::usage},
        AnswerCase{"version_before_a_bad_temperature", {"--version", "1e3", "2"}, Kind::version}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The table that a command line asks for: its format, --exact, its basis,
// and FIRST, LAST and STEP in exact thousandths of a degree or millionths
// of an MPa with the decimals that FIRST and STEP were written with.
struct RequestCase {
  const char* name;
  Arguments arguments;
  DataFormat format;
  bool exact;
  TableBasis basis;
  std::int64_t first;
  std::int64_t last;
  std::int64_t step;
  int decimals;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Request : public testing::TestWithParam<RequestCase> {};

TEST_P(Request, HoldsTheFormatAndTheRowsAskedFor) {
  const RequestCase& c = GetParam();
  const CommandLine line = parse(c.arguments);
  ASSERT_EQ(line.kind, Kind::table) << line.problem;
  EXPECT_EQ(line.problem, "");
  const app::TableRequest& request = line.table;
  EXPECT_EQ(request.format, c.format);
  EXPECT_EQ(request.exact, c.exact);
  EXPECT_EQ(request.rows.basis, c.basis);
  EXPECT_EQ(request.rows.first, c.first);
  EXPECT_EQ(request.rows.last, c.last);
  EXPECT_EQ(request.rows.step, c.step);
  EXPECT_EQ(request.rows.decimals, c.decimals);
}

constexpr auto by_T = TableBasis::temperature;
constexpr auto by_p = TableBasis::pressure;
constexpr auto table = DataFormat::table;
constexpr auto csv = DataFormat::csv;
constexpr auto tsv = DataFormat::tsv;
constexpr auto json = DataFormat::json;

std::vector<RequestCase> requests() {
  // clang-format off
  std::vector<RequestCase> cases = {
      // The step is 10 °C unless given, 1 MPa by pressure.
      {"first_and_last", {"0", "100"}, table, false, by_T, 0, 100000, 10000, 0},
      {"table_named", {"--format=table", "100", "95"}, table, false, by_T, 100000, 95000, 10000, 0},
      {"csv", {"--format=csv", "100", "95"}, csv, false, by_T, 100000, 95000, 10000, 0},
      {"tsv", {"--format=tsv", "100", "95"}, tsv, false, by_T, 100000, 95000, 10000, 0},
      {"json_exact", {"--format=json", "--exact", "0", "1"}, json, true, by_T, 0, 1000, 10000, 0},
      {"exact_before_the_format", {"--exact", "--format=tsv", "0", "1"}, tsv, true, by_T, 0, 1000, 10000, 0},
      // The options may stand anywhere before "--", a value in the next
      // argument; a sign and leading zeros are taken.
      {"format_last", {"100", "95", "--format=csv"}, csv, false, by_T, 100000, 95000, 10000, 0},
      {"format_apart", {"--format", "csv", "100", "95"}, csv, false, by_T, 100000, 95000, 10000, 0},
      {"after_dashes", {"--format=csv", "--", "+100", "0095"}, csv, false, by_T, 100000, 95000, 10000, 0},
      {"later_format_wins", {"--format=json", "--format=csv", "0", "1"}, csv, false, by_T, 0, 1000, 10000, 0},
      // The ends of the range, as FIRST and as LAST.
      {"first_9999", {"9999", "9999"}, table, false, by_T, 9999000, 9999000, 10000, 0},
      {"last_9999", {"0", "9999"}, table, false, by_T, 0, 9999000, 10000, 0},
      {"first_minus_999", {"-999", "10"}, table, false, by_T, -999000, 10000, 10000, 0},
      {"last_just_above_0", {"-5", "0.001"}, table, false, by_T, -5000, 1, 10000, 0},
      // The decimals of the rows are the most of FIRST's and STEP's.
      {"step_with_a_decimal", {"--step=0.5", "0", "1"}, table, false, by_T, 0, 1000, 500, 1},
      {"step_apart", {"--step", "2.25", "0", "1"}, table, false, by_T, 0, 1000, 2250, 2},
      {"first_with_more_decimals", {"0.125", "1", "--step=0.5"}, table, false, by_T, 125, 1000, 500, 3},
      {"smallest_step", {"--step=0.001", "0", "1"}, table, false, by_T, 0, 1000, 1, 3},
      {"largest_step", {"--step=10999", "0", "1"}, table, false, by_T, 0, 1000, 10999000, 0},
      // By pressure, in millionths of an MPa.
      {"pressure", {"--pressure", "1", "2"}, table, false, by_p, 1000000, 2000000, 1000000, 0},
      {"pressure_step", {"--pressure", "--step=0.5", "0.5", "5"}, table, false, by_p, 500000, 5000000, 500000, 1},
      {"pressure_csv", {"--pressure", "--format=csv", "1.5", "1.5"}, csv, false, by_p, 1500000, 1500000, 1000000, 1},
      {"pressure_after_the_operands", {"1", "2", "--pressure"}, table, false, by_p, 1000000, 2000000, 1000000, 0},
      {"pressure_line_ends", {"--pressure", "0.000612", "22.12"}, table, false, by_p, 612, 22120000, 1000000, 6},
      {"pressure_smallest_step", {"--pressure", "--step=0.000001", "1", "2"}, table, false, by_p, 1000000, 2000000, 1, 6},
      {"pressure_largest_step", {"--pressure", "--step=22.12", "1", "2"}, table, false, by_p, 1000000, 2000000, 22120000, 2},
      // FIRST alone is the row of FIRST, with the decimals it was written with.
      {"one_temperature", {"100"}, table, false, by_T, 100000, 100000, 10000, 0},
      {"one_temperature_csv", {"--format=csv", "99.5"}, csv, false, by_T, 99500, 99500, 10000, 1},
      {"one_pressure", {"--pressure", "1.5"}, table, false, by_p, 1500000, 1500000, 1000000, 1},
  };
  // clang-format on
  // -0.5 10, -1.5 10, ... -9.5 10: a negative FIRST is a number whatever
  // its first digit, without "--".
  static const std::string names[] = {"minus_0", "minus_1", "minus_2", "minus_3", "minus_4",
                                      "minus_5", "minus_6", "minus_7", "minus_8", "minus_9"};
  for (int digit = 0; digit <= 9; ++digit) {
    cases.push_back({names[digit].c_str(),
                     {"-" + std::to_string(digit) + ".5", "10"},
                     table,
                     false,
                     by_T,
                     -(digit * 1000 + 500),
                     10000,
                     10000,
                     1});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, Request, testing::ValuesIn(requests()),
                         [](const auto& info) { return std::string(info.param.name); });

// The problems in the words of the refusal that --help and the manual
// describe, each with the argument quoted and the range it must lie in.
std::string bad_temperature(const std::string& quoted) {
  return "invalid temperature " + quoted + " (a number from -999 to 9999 with at most 3 decimals)";
}
std::string bad_pressure(const std::string& quoted) {
  return "invalid pressure " + quoted +
         " (a number from 0.000612 to 22.12 MPa, the saturation line from 0.01 to 374.15 deg C, with at most 6 "
         "decimals)";
}
std::string bad_step(const std::string& quoted) {
  return "invalid step " + quoted + " (a number from 0.001 to 10999 with at most 3 decimals)";
}
std::string bad_pressure_step(const std::string& quoted) {
  return "invalid step " + quoted + " (a number from 0.000001 to 22.12 MPa with at most 6 decimals)";
}
std::string bad_format(const std::string& quoted) {
  return "invalid format " + quoted + " (choose table, csv, tsv or json)";
}
const std::string exact_needs_data = "option '--exact' needs --format=csv, tsv or json";

// The keys that a refusal of --columns offers.
const std::string column_keys =
    "t_C, p_MPa, p_kgf_m2, v1_m3_kg, v2_m3_kg, rho2_kg_m3, h1_kJ_kg, h2_kJ_kg, hfg_kJ_kg, s1_kJ_kgK, s2_kJ_kgK, "
    "u1_kJ_kg, u2_kJ_kg, p_set_MPa (by pressure) or all";

// The column numbers of a chosen list, in its order.
std::vector<int> numbers_of(const app::ColumnList& columns) { return {columns.list().begin(), columns.list().end()}; }

struct ColumnsCase {
  const char* name;
  Arguments arguments;
  std::vector<int> numbers;  // p_set is -1, the six 0 to 5, the energies 6 to 12
};
void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class Columns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(Columns, AreTheKeysInTheirOrder) {
  const ColumnsCase& c = GetParam();
  const CommandLine line = parse(c.arguments);
  ASSERT_EQ(line.kind, Kind::table) << line.problem;
  EXPECT_TRUE(line.table.columns.chosen);
  EXPECT_EQ(numbers_of(line.table.columns), c.numbers);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, Columns,
    testing::Values(
        ColumnsCase{"one", {"--columns=h2_kJ_kg", "0", "1"}, {7}},
        ColumnsCase{"reordered", {"--columns=u2_kJ_kg,t_C,s1_kJ_kgK,p_MPa", "0", "1"}, {12, 0, 9, 1}},
        ColumnsCase{"as_the_next_argument", {"--columns", "rho2_kg_m3,hfg_kJ_kg", "0", "1"}, {5, 8}},
        ColumnsCase{"all", {"--columns=all", "0", "1"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        ColumnsCase{"all_by_pressure", {"--columns=all", "--pressure", "1", "2"}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // --pressure after the list still lets it name the pressure asked for.
        ColumnsCase{"set_pressure_last", {"--columns=t_C,p_set_MPa", "--pressure", "1", "2"}, {0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct RefusalCase {
  const char* name;
  Arguments arguments;
  std::string problem;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheFirstProblemOnOneLine) {
  const RefusalCase& c = GetParam();
  const CommandLine line = parse(c.arguments);
  EXPECT_EQ(line.kind, Kind::bad);
  EXPECT_EQ(line.problem, c.problem);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Options, Refusal,
    testing::Values(
        RefusalCase{"unknown_long", {"--bogus", "0", "100"}, "unrecognized option '--bogus'"},
        RefusalCase{"unknown_short", {"-x", "0", "100"}, "invalid option -- 'x'"},
        RefusalCase{"short_h", {"-h"}, "invalid option -- 'h'"},
        RefusalCase{"upper_case", {"--HELP"}, "unrecognized option '--HELP'"},
        RefusalCase{"a_prefix", {"--he"}, "unrecognized option '--he'"},
        RefusalCase{"version_with_a_value", {"--version=1"}, "option '--version' doesn't allow an argument"},
        RefusalCase{"unknown_format", {"--format=xml", "0", "100"}, bad_format("'xml'")},
        RefusalCase{"empty_format", {"--format=", "0", "100"}, bad_format("''")},
        RefusalCase{"format_without_name", {"0", "100", "--format"}, "option '--format' requires an argument"},
        RefusalCase{"exact_with_table", {"--exact", "--format=table", "0", "100"}, exact_needs_data},
        RefusalCase{"exact_by_default", {"--exact", "0", "100"}, exact_needs_data},
        RefusalCase{"exact_with_a_value", {"--exact=yes", "0", "100"}, "option '--exact' doesn't allow an argument"},
        RefusalCase{"step_without_value", {"0", "1", "--step"}, "option '--step' requires an argument"},
        RefusalCase{"pressure_with_a_value", {"--pressure=1", "0", "1"}, "option '--pressure' doesn't allow an argument"},
        RefusalCase{"columns_without_a_list", {"0", "1", "--columns"}, "option '--columns' requires an argument"},
        RefusalCase{"empty_column_list", {"--columns=", "0", "1"}, "empty column list (choose from " + column_keys + ")"},
        RefusalCase{"unknown_column", {"--columns=t_C,h3_kJ_kg", "0", "1"},
                    "unknown column 'h3_kJ_kg' in 't_C,h3_kJ_kg' (choose from " + column_keys + ")"},
        RefusalCase{"empty_column_name", {"--columns=t_C,,p_MPa", "0", "1"},
                    "empty column name in 't_C,,p_MPa' (choose from " + column_keys + ")"},
        RefusalCase{"repeated_column", {"--columns=h1_kJ_kg,t_C,h1_kJ_kg", "0", "1"}, "column 'h1_kJ_kg' is named twice"},
        RefusalCase{"all_among_keys", {"--columns=t_C,all", "0", "1"},
                    "unknown column 'all' in 't_C,all' (choose from " + column_keys + ")"},
        RefusalCase{"set_pressure_by_temperature", {"--columns=p_set_MPa,t_C", "0", "1"}, "column 'p_set_MPa' needs --pressure"},
        // --help met after a problem comes too late; after "--" it is an
        // operand.
        RefusalCase{"help_after_a_bad_option", {"--bogus", "--help"}, "unrecognized option '--bogus'"},
        RefusalCase{"help_after_dashes", {"--", "--help"}, bad_temperature("'--help'")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Operands, Refusal,
    testing::Values(
        RefusalCase{"no_temperature", {"--format=csv"}, "missing FIRST and LAST temperatures"},
        RefusalCase{"empty_alone", {""}, bad_temperature("''")},
        RefusalCase{"a_word", {"help"}, bad_temperature("'help'")},
        RefusalCase{"alone_below_0", {"--", "-5"}, "the LAST temperature must be above 0, not '-5'"},
        RefusalCase{"three_temperatures", {"0", "100", "7"}, "extra operand '7'"},
        RefusalCase{"five_digits", {"12345", "100"}, bad_temperature("'12345'")},
        RefusalCase{"above_9999", {"0", "10000"}, bad_temperature("'10000'")},
        RefusalCase{"below_minus_999", {"-1000", "100"}, bad_temperature("'-1000'")},
        RefusalCase{"exponent", {"1e3", "2000"}, bad_temperature("'1e3'")},
        RefusalCase{"hexadecimal", {"0x10", "100"}, bad_temperature("'0x10'")},
        RefusalCase{"four_decimals", {"10.0005", "100"}, bad_temperature("'10.0005'")},
        RefusalCase{"decimal_comma", {"1,5", "100"}, bad_temperature("'1,5'")},
        RefusalCase{"point_without_decimals", {"0", "5."}, bad_temperature("'5.'")},
        RefusalCase{"point_without_digits", {".5", "5"}, bad_temperature("'.5'")},
        RefusalCase{"just_above_9999", {"0", "9999.001"}, bad_temperature("'9999.001'")},
        RefusalCase{"blank_after_the_point", {"0", "5. 5"}, bad_temperature("'5. 5'")},
        RefusalCase{"empty", {"", "100"}, bad_temperature("''")},
        RefusalCase{"leading_blank", {" 7", "100"}, bad_temperature("' 7'")},
        RefusalCase{"sign_alone", {"0", "-"}, bad_temperature("'-'")},
        RefusalCase{"last_zero", {"0", "0"}, "the LAST temperature must be above 0, not '0'"},
        RefusalCase{"last_negative", {"-50", "-5"}, "the LAST temperature must be above 0, not '-5'"},
        RefusalCase{"last_lowest", {"0", "-999"}, "the LAST temperature must be above 0, not '-999'"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Steps, Refusal,
    testing::Values(
        RefusalCase{"four_decimals", {"--step=0.0005", "0", "1"}, bad_step("'0.0005'")},
        RefusalCase{"zero", {"--step=0", "0", "1"}, bad_step("'0'")},
        RefusalCase{"negative", {"--step", "-1", "0", "1"}, bad_step("'-1'")},
        RefusalCase{"too_large", {"--step=11000", "0", "1"}, bad_step("'11000'")},
        RefusalCase{"exponent", {"--step=1e1", "0", "1"}, bad_step("'1e1'")},
        RefusalCase{"empty", {"--step=", "0", "1"}, bad_step("''")}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Pressures, Refusal,
    testing::Values(
        RefusalCase{"missing", {"--pressure"}, "missing FIRST and LAST pressures"},
        RefusalCase{"above_the_line", {"--pressure", "1", "22.120001"}, bad_pressure("'22.120001'")},
        RefusalCase{"below_the_line", {"--pressure", "0.000611", "1"}, bad_pressure("'0.000611'")},
        RefusalCase{"far_above", {"--pressure", "1", "30"}, bad_pressure("'30'")},
        RefusalCase{"seven_decimals", {"--pressure", "1.0000001", "2"}, bad_pressure("'1.0000001'")},
        RefusalCase{"exponent", {"--pressure", "1e-3", "2"}, bad_pressure("'1e-3'")},
        RefusalCase{"negative", {"--pressure", "--", "-1", "2"}, bad_pressure("'-1'")},
        RefusalCase{"step_zero", {"--pressure", "--step=0", "1", "2"}, bad_pressure_step("'0'")},
        RefusalCase{"step_too_large", {"--pressure", "--step=22.120001", "1", "2"}, bad_pressure_step("'22.120001'")},
        RefusalCase{"step_seven_decimals", {"--step=0.0000001", "--pressure", "1", "2"}, bad_pressure_step("'0.0000001'")}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not printable is quoted as GNU tools quote it, so that the
// problem stays one line and no byte reaches the terminal raw; an argument
// longer than 64 bytes shows its first 60 and "...".
INSTANTIATE_TEST_SUITE_P(
    Quoting, Refusal,
    testing::Values(
        RefusalCase{"line_feed", {"1\n2", "10"}, bad_temperature("'1'$'\\n''2'")},
        RefusalCase{"escape_sequence", {"0", "\x1b[2J"}, bad_temperature("''$'\\033''[2J'")},
        RefusalCase{"tab_and_carriage_return", {"--format=\t\r", "0", "1"}, bad_format("''$'\\t\\r'")},
        RefusalCase{"single_quote", {"--step=it's", "0", "1"}, bad_step("'it'\\''s'")},
        RefusalCase{"shift_jis", {"\x89\xb7", "10"}, bad_temperature("''$'\\211\\267'")},
        RefusalCase{"unknown_control_option", {"-\x01", "0", "1"}, "invalid option -- ''$'\\001'"},
        RefusalCase{"long_operand", {"0", std::string(100000, '7')}, bad_temperature("'" + std::string(60, '7') + "'...")},
        RefusalCase{"sixty_four_bytes_whole", {"--format=" + std::string(64, 'x'), "0", "1"}, bad_format("'" + std::string(64, 'x') + "'")},
        RefusalCase{"sixty_five_bytes_shortened", {"--format=" + std::string(65, 'x'), "0", "1"}, bad_format("'" + std::string(60, 'x') + "'...")},
        RefusalCase{"long_escaped", {"\n" + std::string(70, 'x'), "1"}, bad_temperature("''$'\\n''" + std::string(59, 'x') + "'...")}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
