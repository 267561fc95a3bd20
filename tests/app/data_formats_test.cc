// The pieces of a CSV, TSV or JSON document: the header or opening bracket,
// each row's text with the decimals of its table column or the shortest
// digits of its single, and the end. The values here are exact in binary
// (or named where not), so that their decimals follow from the column's
// decimals alone.
#include "app/data_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using app::DataColumns;
using app::DataFormat;
using app::DataText;
using app::TableBasis;
using app::TableRow;

std::string document_start(const DataColumns& columns) {
  DataText text;
  app::add_document_start(text, columns);
  return std::string(text.text());
}

std::string row_text(const DataColumns& columns, const TableRow& row, bool first_row) {
  DataText text;
  app::add_row_text(text, columns, row, first_row);
  return std::string(text.text());
}

DataColumns columns_of(DataFormat format, bool exact = false, TableBasis basis = TableBasis::temperature,
                       int pressure_decimals = 0) {
  return {.format = format, .exact = exact, .basis = basis, .pressure_decimals = pressure_decimals, .columns = {}};
}

// Every value a short binary fraction: 100, 1/2, 10332 1/4, 2^-10, 1 11/16
// and 19/32.
constexpr TableRow exact_row = {
    .T = 100.0f, .P_MPa = 0.5f, .P_kgf = 10332.25f, .v1 = 0.0009765625f, .v2 = 1.6875f, .density = 0.59375f};

struct StartCase {
  const char* name;
  DataColumns columns;
  std::string start;
  std::string end;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DocumentFrame : public testing::TestWithParam<StartCase> {};

// The keys in the order of the table's columns, the pressure asked for in
// front; a document without rows is its start and its end.
TEST_P(DocumentFrame, IsTheHeaderOrTheBracketsAroundTheRows) {
  const StartCase& c = GetParam();
  EXPECT_EQ(document_start(c.columns), c.start);
  EXPECT_EQ(app::document_end(c.columns.format), c.end);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, DocumentFrame,
    testing::Values(
        StartCase{"csv", columns_of(DataFormat::csv), "t_C,p_MPa,p_kgf_m2,v1_m3_kg,v2_m3_kg,rho2_kg_m3\n", ""},
        StartCase{"tsv", columns_of(DataFormat::tsv), "t_C\tp_MPa\tp_kgf_m2\tv1_m3_kg\tv2_m3_kg\trho2_kg_m3\n", ""},
        StartCase{"json", columns_of(DataFormat::json), "[", "\n]\n"},
        StartCase{"csv_by_pressure", columns_of(DataFormat::csv, false, TableBasis::pressure, 1),
                  "p_set_MPa,t_C,p_MPa,p_kgf_m2,v1_m3_kg,v2_m3_kg,rho2_kg_m3\n", ""},
        StartCase{"tsv_by_pressure", columns_of(DataFormat::tsv, true, TableBasis::pressure, 1),
                  "p_set_MPa\tt_C\tp_MPa\tp_kgf_m2\tv1_m3_kg\tv2_m3_kg\trho2_kg_m3\n", ""},
        StartCase{"json_by_pressure", columns_of(DataFormat::json, false, TableBasis::pressure, 1), "[", "\n]\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct RowCase {
  const char* name;
  DataColumns columns;
  TableRow row;
  bool first_row;
  std::string text;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowText : public testing::TestWithParam<RowCase> {};

TEST_P(RowText, HoldsEachValueWithItsColumnsDecimalsOrItsShortestDigits) {
  const RowCase& c = GetParam();
  EXPECT_EQ(row_text(c.columns, c.row, c.first_row), c.text);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The table's decimals: t 3, p 8, p_kgf 5, v1 8, v2 7, rho2 6. 2^-10 is
// 0.0009765625, which rounds to 0.00097656.
const std::string csv_values = "100.000,0.50000000,10332.25000,0.00097656,1.6875000,0.593750";
const std::string json_members =
    "\"t_C\": 100.000, \"p_MPa\": 0.50000000, \"p_kgf_m2\": 10332.25000, \"v1_m3_kg\": 0.00097656, "
    "\"v2_m3_kg\": 1.6875000, \"rho2_kg_m3\": 0.593750";
// The shortest digits that read back as the same single.
const std::string exact_values = "100,0.5,10332.25,0.0009765625,1.6875,0.59375";

TableRow with_pressure(TableRow row, std::int64_t millionths) {
  row.p_set = millionths;
  return row;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, RowText,
    testing::Values(
        RowCase{"csv", columns_of(DataFormat::csv), exact_row, true, csv_values + "\n"},
        RowCase{"csv_later_row", columns_of(DataFormat::csv), exact_row, false, csv_values + "\n"},
        RowCase{"tsv", columns_of(DataFormat::tsv), exact_row, true,
                "100.000\t0.50000000\t10332.25000\t0.00097656\t1.6875000\t0.593750\n"},
        // The first object follows the bracket's line; every later one the
        // comma that parts it from the one before.
        RowCase{"json_first_row", columns_of(DataFormat::json), exact_row, true, "\n{" + json_members + "}"},
        RowCase{"json_later_row", columns_of(DataFormat::json), exact_row, false, ",\n{" + json_members + "}"},
        RowCase{"csv_exact", columns_of(DataFormat::csv, true), exact_row, true, exact_values + "\n"},
        RowCase{"json_exact", columns_of(DataFormat::json, true), exact_row, true,
                "\n{\"t_C\": 100, \"p_MPa\": 0.5, \"p_kgf_m2\": 10332.25, \"v1_m3_kg\": 0.0009765625, "
                "\"v2_m3_kg\": 1.6875, \"rho2_kg_m3\": 0.59375}"},
        // The pressure asked for, with the decimals it was written with.
        RowCase{"csv_by_pressure", columns_of(DataFormat::csv, false, TableBasis::pressure, 1),
                with_pressure(exact_row, 1500000), true, "1.5," + csv_values + "\n"},
        RowCase{"csv_by_pressure_six_decimals", columns_of(DataFormat::csv, true, TableBasis::pressure, 6),
                with_pressure(exact_row, 612), true, "0.000612," + exact_values + "\n"},
        RowCase{"json_by_pressure", columns_of(DataFormat::json, false, TableBasis::pressure, 0),
                with_pressure(exact_row, 5000000), false, ",\n{\"p_set_MPa\": 5, " + json_members + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values that the table's fields cannot show: no width, so all their
// digits; NaN and the infinities by name, null in JSON, with --exact too.
// 123456789 is not a single: the nearest is 123456792 (the singles there
// are 8 apart); with --exact, of the two nine-digit decimals that read
// back as it, 123456790 and 123456792, the nearer. 15999.8828125 is the
// single nearest to 15999.883, and no shorter decimal reads back as it
// (half the spacing there is 2^-11); 0.1 is the single nearest to 0.1,
// 1e-40 the subnormal nearest to 1e-40, which the exponent form writes
// shortest.
INSTANTIATE_TEST_SUITE_P(
    Unusual, RowText,
    testing::Values(
        RowCase{"csv_wider_than_the_field", columns_of(DataFormat::csv),
                {.T = -50.0f, .P_MPa = 0.0f, .P_kgf = 123456789.0f, .v1 = 0.0f, .v2 = 15999.8828125f, .density = 0.0f},
                true, "-50.000,0.00000000,123456792.00000,0.00000000,15999.8828125,0.000000\n"},
        RowCase{"csv_exact_shortest", columns_of(DataFormat::csv, true),
                {.T = -50.0f, .P_MPa = 0.1f, .P_kgf = 123456789.0f, .v1 = 1e-40f, .v2 = 15999.8828125f, .density = -0.0f},
                true, "-50,0.1,123456792,1e-40,15999.883,-0\n"},
        RowCase{"csv_nan_and_infinities", columns_of(DataFormat::csv),
                {.T = 2720.0f, .P_MPa = inf, .P_kgf = -inf, .v1 = nan, .v2 = 1.0f, .density = 1.0f},
                true, "2720.000,Infinity,-Infinity,NaN,1.0000000,1.000000\n"},
        RowCase{"tsv_exact_nan_and_infinities", columns_of(DataFormat::tsv, true),
                {.T = 2720.0f, .P_MPa = inf, .P_kgf = -inf, .v1 = nan, .v2 = 1.0f, .density = 1.0f},
                true, "2720\tInfinity\t-Infinity\tNaN\t1\t1\n"},
        RowCase{"json_null", columns_of(DataFormat::json),
                {.T = 2720.0f, .P_MPa = inf, .P_kgf = -inf, .v1 = nan, .v2 = 1.0f, .density = 1.0f},
                true, "\n{\"t_C\": 2720.000, \"p_MPa\": null, \"p_kgf_m2\": null, \"v1_m3_kg\": null, "
                      "\"v2_m3_kg\": 1.0000000, \"rho2_kg_m3\": 1.000000}"},
        RowCase{"json_exact_null", columns_of(DataFormat::json, true),
                {.T = 2720.0f, .P_MPa = inf, .P_kgf = -inf, .v1 = nan, .v2 = 1.0f, .density = 1.0f},
                true, "\n{\"t_C\": 2720, \"p_MPa\": null, \"p_kgf_m2\": null, \"v1_m3_kg\": null, "
                      "\"v2_m3_kg\": 1, \"rho2_kg_m3\": 1}"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(DataColumns, AreTheFormatExactBasisAndPressureDecimalsOfTheRequest) {
  app::TableRequest request;
  request.format = DataFormat::tsv;
  request.exact = true;
  request.rows.basis = TableBasis::pressure;
  request.rows.decimals = 4;
  const DataColumns columns = app::data_columns(request);
  EXPECT_EQ(columns.format, DataFormat::tsv);
  EXPECT_TRUE(columns.exact);
  EXPECT_EQ(columns.basis, TableBasis::pressure);
  EXPECT_EQ(columns.pressure_decimals, 4);
}

// Rows composed one after another in one text, cleared between them, as a
// table of any length is: each row's text is whole and alone.
TEST(DataText, ClearedHoldsTheNextPieceAlone) {
  const DataColumns columns = columns_of(DataFormat::csv);
  DataText text;
  app::add_row_text(text, columns, exact_row, true);
  text.clear();
  EXPECT_EQ(text.text(), "");
  const TableRow failing = {.T = 2720.0f, .P_MPa = inf, .P_kgf = -inf, .v1 = nan, .v2 = 1.0f, .density = 1.0f};
  app::add_row_text(text, columns, failing, false);
  EXPECT_EQ(text.text(), "2720.000,Infinity,-Infinity,NaN,1.0000000,1.000000\n");
}

// The pressure asked for, as the command line wrote it: the whole MPa,
// then as many of the six decimals of its millionths as it had, leading
// zeros among them; none and no point without decimals. The text keeps to
// its room, whose last bytes a whole word of digits may fill but no more.
struct PressureCase {
  std::int64_t millionths;
  int decimals;
  std::string_view text;
};

TEST(PressureText, IsTheWholeMPaAndTheDecimalsItWasWrittenWith) {
  // clang-format off
  constexpr std::array<PressureCase, 10> cases = {{
      {0,                   0, "0"},
      {5000000,             0, "5"},
      {1500000,             1, "1.5"},
      {22120000,            2, "22.12"},
      {1000,                3, "0.001"},
      {100,                 4, "0.0001"},
      {612,                 6, "0.000612"},
      {999999,              6, "0.999999"},
      {123456789,           6, "123.456789"},
      {9223372036854775807, 6, "9223372036854.775807"},
  }};
  // clang-format on
  for (const PressureCase& c : cases) {
    EXPECT_EQ(app::pressure_text(c.millionths, c.decimals), c.text) << c.millionths;
    std::array<char, app::pressure_text_room + 8> room;
    room.fill('#');
    const char* const end = app::write_pressure_text(room.data(), c.millionths, c.decimals);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), c.text);
    EXPECT_EQ(std::string_view(room.data() + app::pressure_text_room, 8), "########") << c.millionths;
  }
}

}  // namespace
