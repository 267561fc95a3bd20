// The rows of a table asked for on the command line of the built program:
// any temperature and step, and tables by pressure, whose rows are those of
// the saturation temperature of each pressure. Expected values come from
// the row rule (the temperature of row k is the single nearest to
// (F + k·S)/1000) and from the property routines called here directly.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "props/narrowed.h"
#include "props/saturation_pressure.h"
#include "props/saturation_temperature.h"
#include "tests/run/routine_rows.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

using vaptab_test::routine_rows;
using vaptab_test::split;

using Arguments = std::vector<std::string>;
using Line = std::vector<std::string>;

VaptabRun run_with(const Arguments& arguments) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.extra_environment.push_back("LC_ALL=C");
  return vaptab_test::run_vaptab_in(directory, options, arguments);
}

// The lines of a CSV or TSV output, header first, each split at its
// separator; the output must end with LF.
std::vector<Line> lines_of(const std::string& output, char separator = ',') {
  EXPECT_TRUE(output.empty() || output.back() == '\n');
  std::vector<Line> lines;
  for (const std::string& line : split(output.substr(0, output.empty() ? 0 : output.size() - 1), '\n')) {
    lines.push_back(split(line, separator));
  }
  return lines;
}

// Each --exact value of `line` from column `first_column` on reads back as
// the single of `expected`, bit for bit.
void expect_same_singles(const Line& line, std::size_t first_column, const std::vector<float>& expected) {
  ASSERT_EQ(line.size(), first_column + expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::string& text = line[first_column + k];
    char* end = nullptr;
    const float read_back = std::strtof(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read_back), std::bit_cast<std::uint32_t>(expected[k]))
        << "column " << first_column + k << ": " << text;
  }
}

// The temperatures of rows by the rule, from thousandths of a degree.
std::vector<float> temperatures(std::int64_t first, std::int64_t step, int count) {
  std::vector<float> result;
  for (int k = 0; k < count; ++k) result.push_back(props::narrowed(double(first + k * step) / 1000.0));
  return result;
}

struct CountCase {
  const char* name;
  Arguments range;           // STEP, FIRST and LAST as the command line has them
  std::int64_t first, step;  // thousandths
  int rows;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ByTemperature : public testing::TestWithParam<CountCase> {};

// trunc((L - F) / S) + 1 rows, row k at the single nearest (F + k·S)/1000,
// each row the routines' values in order.
TEST_P(ByTemperature, HasTheRowsOfTheCountRuleWithTheRoutinesValues) {
  const CountCase& c = GetParam();
  Arguments arguments = {"--format=csv", "--exact", "--step=" + c.range[0], "--", c.range[1], c.range[2]};
  const VaptabRun run = run_with(arguments);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::vector<Line> lines = lines_of(run.console);
  ASSERT_EQ(lines.size(), std::size_t(c.rows) + 1);
  const std::vector<std::vector<float>> expected = routine_rows(temperatures(c.first, c.step, c.rows));
  for (int k = 0; k < c.rows; ++k) {
    SCOPED_TRACE(k);
    expect_same_singles(lines[std::size_t(k) + 1], 0, expected[std::size_t(k)]);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Counts, ByTemperature,
    testing::Values(
        CountCase{"whole_degrees", {"1", "98", "102"}, 98000, 1000, 5},
        CountCase{"halves", {"0.5", "137", "138.5"}, 137000, 500, 4},
        CountCase{"a_step_that_does_not_divide", {"0.3", "0", "1"}, 0, 300, 4},
        CountCase{"thousandths", {"0.001", "99.995", "100.005"}, 99995, 1, 11},
        CountCase{"decimal_first_and_signs", {"+2.5", "-0.25", "+7"}, -250, 2500, 3},
        CountCase{"leading_zeros", {"010", "0095", "0105.0"}, 95000, 10000, 2},
        CountCase{"last_below_first_by_less_than_a_step", {"0.5", "100", "99.6"}, 100000, 500, 1},
        CountCase{"last_below_first_by_a_step", {"0.5", "100", "99.5"}, 100000, 500, 0},
        CountCase{"the_largest_step", {"10999", "-999", "9999"}, -999000, 10999000, 1},
        CountCase{"the_default_step_written", {"10", "100", "95"}, 100000, 10000, 1},
        CountCase{"a_third_decimal", {"0.125", "20", "20.5"}, 20000, 125, 5}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ByTemperature, ManyRowsComeOutWholeAndInOrder) {
  // 100,001 rows: every thousandth of a degree from 0 to 100 °C.
  const VaptabRun run = run_with({"--format=csv", "--step=0.001", "0", "100"});
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::vector<Line> lines = lines_of(run.console);
  ASSERT_EQ(lines.size(), 100002u);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 6u) << k;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d.%03d", int((k - 1) / 1000), int((k - 1) % 1000));
    ASSERT_EQ(lines[k][0], expected);
  }
  EXPECT_EQ(lines.back()[1], "0.10132527");  // 100 °C, as in the dialog's table
}

// The largest counts, 10,998,001 rows by temperature and 22,119,389 by
// pressure, start at once and stream: a reader that has seen the first
// rows and goes away ends the run quietly.
TEST(LargestCounts, StreamFromTheFirstRow) {
  const std::vector<std::pair<Arguments, std::string>> cases = {
      {{"--format=csv", "--step=0.001", "--", "-999", "9999"}, "-999.000,"},
      {{"--pressure", "--format=csv", "--step=0.000001", "0.000612", "22.12"}, "0.000612,"},
  };
  for (const auto& [arguments, first_row] : cases) {
    SCOPED_TRACE(arguments.back());
    TemporaryDirectory directory;
    ChildOptions options;
    options.extra_environment.push_back("LC_ALL=C");
    options.script = {testing_support::close_input(), testing_support::await_output(20000),
                      testing_support::stop_reading_output()};
    const VaptabRun run = vaptab_test::run_vaptab_in(directory, options, arguments);
    EXPECT_EQ(run.exit_status, 141);
    EXPECT_EQ(run.errors, "");
    const std::size_t line_end = run.console.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    EXPECT_EQ(run.console.substr(line_end + 1, first_row.size()), first_row);
  }
}

// The default step with whole temperatures is the dialog's table; a table
// page by another step has the same page, header and grouping.
TEST(ByTemperature, TheTablePageOfDecimalTemperaturesIsTheDialogsLayout) {
  const VaptabRun dialog = run_with({"0", "260"});
  const VaptabRun stepped = run_with({"--step=10.000", "0", "260"});
  ASSERT_EQ(stepped.exit_status, 0);
  EXPECT_EQ(stepped.console, dialog.console);

  const VaptabRun run = run_with({"--step=0.25", "99.5", "106"});
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const TableView view = view_table(run.console);
  EXPECT_EQ(view.shape, vaptab_test::table_shape(27));
  ASSERT_EQ(view.rows.size(), 27u);
  const std::vector<std::string> expected = {"99.500", "99.750", "100.000", "100.250"};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(view.temperatures()[k], expected[k]);
  EXPECT_EQ(view.temperatures().back(), "106.000");
  EXPECT_EQ(view.rows[2], vaptab_test::row_100);
  for (const std::string& row : view.rows) EXPECT_EQ(row.size(), 77u) << row;
}

// The pressure as it was written, in front of the row at its saturation
// temperature: with the decimals of FIRST and STEP, whichever has more.
struct PressureCase {
  const char* name;
  Arguments arguments;  // after --pressure
  std::vector<std::string> set_pressures;
};
void PrintTo(const PressureCase& c, std::ostream* os) { *os << c.name; }

class ByPressure : public testing::TestWithParam<PressureCase> {};

TEST_P(ByPressure, EachRowIsTheRowAtTheSaturationTemperatureOfItsPressure) {
  const PressureCase& c = GetParam();
  Arguments arguments = {"--pressure", "--format=csv", "--exact"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const VaptabRun run = run_with(arguments);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::vector<Line> lines = lines_of(run.console);
  ASSERT_EQ(lines.size(), c.set_pressures.size() + 1);
  EXPECT_EQ(lines[0], (Line{"p_set_MPa", "t_C", "p_MPa", "p_kgf_m2", "v1_m3_kg", "v2_m3_kg", "rho2_kg_m3"}));
  std::vector<float> row_temperatures;
  for (const std::string& p : c.set_pressures) {
    row_temperatures.push_back(props::saturation_temperature(std::strtod(p.c_str(), nullptr)));
  }
  const std::vector<std::vector<float>> expected = routine_rows(row_temperatures);
  for (std::size_t k = 0; k < c.set_pressures.size(); ++k) {
    SCOPED_TRACE(c.set_pressures[k]);
    EXPECT_EQ(lines[k + 1].at(0), c.set_pressures[k]);
    expect_same_singles(lines[k + 1], 1, expected[k]);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pressures, ByPressure,
    testing::Values(
        PressureCase{"halves", {"--step=0.5", "0.5", "2.2"}, {"0.5", "1.0", "1.5", "2.0"}},
        PressureCase{"the_default_step", {"1", "3"}, {"1", "2", "3"}},
        PressureCase{"more_decimals_in_the_step", {"--step=0.25", "1.5", "2"}, {"1.50", "1.75", "2.00"}},
        PressureCase{"signs_and_zeros", {"+01.5", "1.5"}, {"1.5"}},
        PressureCase{"the_lowest", {"--step=0.000001", "0.000612", "0.000614"}, {"0.000612", "0.000613", "0.000614"}},
        PressureCase{"up_to_the_highest", {"--step=4.12", "18", "22.12"}, {"18.00", "22.12"}},
        PressureCase{"last_below_first", {"2", "1.5"}, {"2"}},
        PressureCase{"last_below_first_by_a_step", {"2", "1"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A pressure whose nearest single is the routine's pressure at a whole
// temperature finds that temperature, and its row is the temperature
// table's: 16.535126 MPa is P_MPa at 350 °C.
TEST(ByPressure, ThePressureOfAWholeTemperatureGivesThatTemperaturesRow) {
  for (const int T : {350, 360}) {
    float P_bar = 0.0f, P_MPa = 0.0f, P_kgf = 0.0f;
    props::saturation_pressure(float(T), P_bar, P_MPa, P_kgf);
    char six_decimals[32];
    std::snprintf(six_decimals, sizeof six_decimals, "%.6f", double(P_MPa));
    SCOPED_TRACE(six_decimals);
    if (T == 350) {
      EXPECT_EQ(std::string(six_decimals), "16.535126");
    }
    const VaptabRun by_pressure = run_with({"--pressure", "--format=csv", six_decimals, six_decimals});
    const VaptabRun by_temperature = run_with({"--format=csv", std::to_string(T), std::to_string(T)});
    ASSERT_EQ(by_pressure.exit_status, 0) << by_pressure.errors;
    const std::vector<Line> pressure_lines = lines_of(by_pressure.console);
    const std::vector<Line> temperature_lines = lines_of(by_temperature.console);
    ASSERT_EQ(pressure_lines.size(), 2u);
    ASSERT_EQ(temperature_lines.size(), 2u);
    EXPECT_EQ(pressure_lines[1][0], six_decimals);
    EXPECT_EQ(Line(pressure_lines[1].begin() + 1, pressure_lines[1].end()), temperature_lines[1]);
    EXPECT_EQ(pressure_lines[1][1], std::to_string(T) + ".000");
  }
}

// The same rows in every format: the table's row is the temperature
// table's, 11 columns further right, behind the pressure asked for.
TEST(ByPressure, IsTheSameInEveryFormat) {
  const Arguments pressures = {"--pressure", "--step=0.5", "16.535126", "17.1"};
  const auto with = [&](const std::string& format) {
    Arguments arguments = {"--format=" + format};
    arguments.insert(arguments.end(), pressures.begin(), pressures.end());
    return run_with(arguments);
  };
  const VaptabRun table = with("table");
  ASSERT_EQ(table.exit_status, 0) << table.errors;
  const std::vector<std::string> temperature_rows = view_table(run_with({"350", "350"}).console).rows;
  ASSERT_EQ(temperature_rows.size(), 1u);
  // Behind the header's "0" and each row's blank control character.
  const std::string header = "p_set(MPa) " + std::string(vaptab_test::column_header);
  const std::string expected = std::string(texts::page_title) + "\r\n" + std::string(texts::attribution_line) +
                               "\r\n\n" + header + "\r\n\r\n" + " 16.535126 " + temperature_rows[0] + "\r\n" +
                               " 17.035126 ";
  EXPECT_EQ(table.console.substr(0, expected.size()), expected);
  // Title, attribution, empty line, header, empty line, the rows, the LF
  // owed at the end.
  std::vector<std::string> table_lines = split(table.console, '\n');
  ASSERT_EQ(table_lines.size(), 8u) << table.console;
  EXPECT_EQ(table_lines.back(), "");
  for (std::string& line : table_lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  const std::vector<std::string> rows = {table_lines[5], table_lines[6]};

  const VaptabRun csv = with("csv");
  const VaptabRun tsv = with("tsv");
  const VaptabRun json = with("json");
  const std::vector<Line> csv_lines = lines_of(csv.console);
  ASSERT_EQ(csv_lines.size(), 3u);
  EXPECT_EQ(lines_of(tsv.console, '\t'), csv_lines);
  EXPECT_EQ(csv_lines[1][0], "16.535126");
  EXPECT_EQ(csv_lines[2][0], "17.035126");
  // Each object holds the CSV line's values under its keys, in its order.
  std::string objects;
  for (std::size_t k = 1; k < csv_lines.size(); ++k) {
    objects += k == 1 ? "\n{" : ",\n{";
    for (std::size_t column = 0; column < csv_lines[0].size(); ++column) {
      objects += (column == 0 ? "\"" : ", \"") + csv_lines[0][column] + "\": " + csv_lines[k][column];
    }
    objects += "}";
  }
  EXPECT_EQ(json.console, "[" + objects + "\n]\n");
  // Row by row, the table's fields are the CSV's values.
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(rows[k].size(), 88u);
    std::istringstream words(rows[k]);
    Line fields;
    for (std::string word; words >> word;) fields.push_back(word);
    EXPECT_EQ(fields, csv_lines[k + 1]);
  }
}

// From about 19.75 MPa (364.8 °C) on, the first row's liquid volume has no
// earlier Z to take: the table ends at once with the math failure, as a
// temperature table from 365 °C does.
TEST(ByPressure, AFirstRowNearTheCriticalPointMeetsTheMathFailure) {
  const VaptabRun run = run_with({"--pressure", "--format=csv", "20", "22"});
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.report(), "\r\nrun-time error M6202: MATH\r\n- log: SING error\r\n");
  EXPECT_EQ(run.console, "p_set_MPa,t_C,p_MPa,p_kgf_m2,v1_m3_kg,v2_m3_kg,rho2_kg_m3\n");
  // Started lower, the table takes Z from the rows before, up to the top.
  const VaptabRun lower = run_with({"--pressure", "--format=csv", "--step=0.5", "19", "22.12"});
  EXPECT_EQ(lower.exit_status, 0) << lower.errors;
  EXPECT_EQ(lines_of(lower.console).size(), 8u);
}

}  // namespace
