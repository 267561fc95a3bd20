// The energy columns of a table asked for on the command line of the built
// program: the published values of the formulation in every format, the
// rows where the liquid's values end, a table by pressure and a table page
// of chosen columns. Without --columns the output is today's (the other
// whole-run tests hold it byte for byte).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"

namespace {

using Arguments = std::vector<std::string>;
using vaptab_test::split;

VaptabRun run_with(const Arguments& arguments) {
  TemporaryDirectory directory;
  ChildOptions options;
  options.extra_environment.push_back("LC_ALL=C");
  return vaptab_test::run_vaptab_in(directory, options, arguments);
}

// The published IFC-67 values at 100, 200 and 300 °C (an independent
// evaluation): h1, h2 in kJ/kg, s1, s2 in kJ/(kg·K), each within a unit of
// its last digit.
struct KnownRow {
  const char* t;
  double h1, h2, s1, s2;
};
constexpr KnownRow known_rows[] = {{"100.000", 419.0647, 2676.009, 1.30687, 7.35538},
                                   {"200.000", 852.3710, 2790.940, 2.33066, 6.42776},
                                   {"300.000", 1345.0539, 2751.029, 3.25517, 5.70812}};

struct FormatCase {
  const char* name;
  const char* format;
  char separator;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class KnownValues : public testing::TestWithParam<FormatCase> {};

// The values as each format writes them, h with 3 decimals and s with 5:
// within the rounding of the published digits to those decimals.
TEST_P(KnownValues, AreThePublishedOnesInEveryFormat) {
  const FormatCase& c = GetParam();
  const VaptabRun run = run_with({std::string("--format=") + c.format,
                                  "--columns=t_C,h1_kJ_kg,h2_kJ_kg,s1_kJ_kgK,s2_kJ_kgK", "--step=100", "100", "300"});
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  std::vector<std::vector<std::string>> rows;
  if (c.separator == 'j') {
    // {"t_C": 100.000, "h1_kJ_kg": 419.065, ...} on a line of its own.
    for (std::string line : split(run.console, '\n')) {
      if (line.find('{') == std::string::npos) continue;
      if (line.back() == ',') line.pop_back();  // the comma that parts it from the next row
      std::vector<std::string> values;
      for (const std::string& pair : split(line, ',')) values.push_back(pair.substr(pair.find(':') + 2));
      for (std::string& value : values) value = value.substr(0, value.find('}'));
      rows.push_back(values);
    }
  } else {
    const std::vector<std::string> lines = split(run.console.substr(0, run.console.size() - 1), '\n');
    EXPECT_EQ(lines[0], c.separator == ',' ? "t_C,h1_kJ_kg,h2_kJ_kg,s1_kJ_kgK,s2_kJ_kgK"
                                           : "t_C\th1_kJ_kg\th2_kJ_kg\ts1_kJ_kgK\ts2_kJ_kgK");
    for (std::size_t k = 1; k < lines.size(); ++k) rows.push_back(split(lines[k], c.separator));
  }
  ASSERT_EQ(rows.size(), std::size(known_rows));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const KnownRow& known = known_rows[k];
    ASSERT_EQ(rows[k].size(), 5u);
    EXPECT_EQ(rows[k][0], known.t);
    const double expected[] = {known.h1, known.h2, known.s1, known.s2};
    const double allowed[] = {0.0005 + 0.001, 0.0005 + 0.001, 0.000005 + 0.00001, 0.000005 + 0.00001};
    for (int v = 0; v < 4; ++v) {
      const std::string& text = rows[k][static_cast<std::size_t>(v) + 1];
      EXPECT_EQ(text.size() - text.find('.') - 1, v < 2 ? 3u : 5u) << text;
      EXPECT_NEAR(std::strtod(text.c_str(), nullptr), expected[v], allowed[v]) << known.t << " " << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, KnownValues,
                         testing::Values(FormatCase{"csv", "csv", ','}, FormatCase{"tsv", "tsv", '\t'},
                                         FormatCase{"json", "json", 'j'}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the liquid's radicand turns negative on the saturation line, just
// above 364.638 °C, its values have none: NaN in CSV, null in JSON, while
// the steam's go on and the run ends with 0.
TEST(EnergyColumns, TheLiquidsValuesEndNear364Point64) {
  const VaptabRun csv = run_with({"--format=csv", "--columns=t_C,h1_kJ_kg,s1_kJ_kgK,u1_kJ_kg,hfg_kJ_kg,h2_kJ_kg",
                                  "--step=0.01", "364.62", "364.66"});
  ASSERT_EQ(csv.exit_status, 0) << csv.errors;
  const std::vector<std::string> lines = split(csv.console.substr(0, csv.console.size() - 1), '\n');
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> values = split(lines[k], ',');
    const bool has_liquid = k <= 2;  // 364.620 and 364.630
    for (std::size_t v = 1; v <= 4; ++v) EXPECT_EQ(values[v] == "NaN", !has_liquid) << lines[k];
    EXPECT_NE(values[5], "NaN") << lines[k];
  }
  // From 365 °C on a first row meets the liquid volume's failure: the table starts below.
  const VaptabRun json = run_with({"--format=json", "--columns=h1_kJ_kg,h2_kJ_kg", "--step=2", "360", "370"});
  ASSERT_EQ(json.exit_status, 0) << json.errors;
  EXPECT_NE(json.console.find("{\"h1_kJ_kg\": null, \"h2_kJ_kg\": 2442."), std::string::npos) << json.console;
}

// By pressure, all columns: the pressure asked for first, then the six and
// the seven energy values, each row's the row of its saturation
// temperature; hfg is h2 - h1 within their roundings.
TEST(EnergyColumns, AllColumnsByPressure) {
  const VaptabRun run = run_with({"--format=csv", "--pressure", "--columns=all", "1", "3"});
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::vector<std::string> lines = split(run.console.substr(0, run.console.size() - 1), '\n');
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "p_set_MPa,t_C,p_MPa,p_kgf_m2,v1_m3_kg,v2_m3_kg,rho2_kg_m3,h1_kJ_kg,h2_kJ_kg,hfg_kJ_kg,s1_kJ_kgK,s2_kJ_kgK,"
            "u1_kJ_kg,u2_kJ_kg");
  const VaptabRun six = run_with({"--format=csv", "--pressure", "1", "3"});
  const std::vector<std::string> six_lines = split(six.console.substr(0, six.console.size() - 1), '\n');
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].substr(0, six_lines[k].size() + 1), six_lines[k] + ",");
    const std::vector<std::string> values = split(lines[k], ',');
    ASSERT_EQ(values.size(), 14u);
    const double h1 = std::strtod(values[7].c_str(), nullptr), h2 = std::strtod(values[8].c_str(), nullptr);
    EXPECT_NEAR(std::strtod(values[9].c_str(), nullptr), h2 - h1, 0.0011);
    // u = h - p·v, p in kPa.
    const double p_kPa = std::strtod(values[2].c_str(), nullptr) * 1000.0;
    EXPECT_NEAR(std::strtod(values[12].c_str(), nullptr), h1 - p_kPa * std::strtod(values[4].c_str(), nullptr), 0.002);
    EXPECT_NEAR(std::strtod(values[13].c_str(), nullptr), h2 - p_kPa * std::strtod(values[5].c_str(), nullptr), 0.01);
  }
}

// The table format with chosen columns: the titles and row groups of the
// table, a header of labels right-aligned over fields as wide as they
// need, two blanks between fields, CR LF line ends.
TEST(EnergyColumns, TheTablePageLaysTheChosenColumnsOut) {
  const VaptabRun run = run_with({"--columns=t_C,h1_kJ_kg,s2_kJ_kgK", "0.01", "60.01"});
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::vector<std::string> lines = split(run.console, '\n');
  ASSERT_GE(lines.size(), 12u);
  // Titles, an empty line, the header, the blank line after it, the rows;
  // at 0.01 °C the published h1 0.0006 and s2 9.15746.
  EXPECT_EQ(lines[3].substr(9), "   h1(kJ/Kg)  s2(kJ/KgK)\r");
  EXPECT_EQ(lines[5], "    0.010       0.001     9.15746\r");
  EXPECT_EQ(lines[6].size(), lines[5].size());
  // The fifth row is followed by a blank line.
  EXPECT_EQ(lines[10], "\r");
  EXPECT_EQ(lines[11].substr(0, 9), "   50.010");
}

}  // namespace
