// The table file of a whole run of the built program: its records and
// framing bytes, grouping and paging, the rows' fields, and a run that a
// math failure ends in the middle of the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"

namespace {

using vaptab_test::temperatures;

std::string text(std::string_view bytes) { return std::string(bytes); }

const std::string PT = text(texts::page_title);
const std::string AL = text(texts::attribution_line);
const std::string header = text(vaptab_test::column_header);
const std::string row_100 = text(vaptab_test::row_100);

TEST(TableFile, HeaderAndThe100Row) {
  // Title, attribution, an LF of its own before the "0" header record, the
  // header's closing blank line, the row, and the LF that the close writes.
  const std::string expected = PT + "\r\n" + AL + "\r\n" + "\n" + header + "\r\n" + "\r\n" + row_100 + "\r\n";
  ASSERT_EQ(header.size(), 79u);
  ASSERT_EQ(row_100.size(), 77u);

  const VaptabRun fresh = run_vaptab(answers(100, 100));
  EXPECT_EQ(fresh.table_file, expected);
  EXPECT_EQ(fresh.exit_status, 0);
  EXPECT_EQ(fresh.errors, "");

  // An older, longer file is cut behind the new table.
  const VaptabRun replacing = run_vaptab(answers(100, 100), std::string(5000, 'x') + "\r\n");
  EXPECT_EQ(replacing.table_file, expected);
  EXPECT_EQ(replacing.exit_status, 0);
}

TEST(TableFile, TheBytesAroundAPageBreak) {
  const VaptabRun run = run_vaptab(answers(0, 250));
  ASSERT_EQ(run.exit_status, 0);
  ASSERT_TRUE(run.table_file);
  const TableView view = view_table(*run.table_file);
  ASSERT_EQ(view.rows.size(), 26u);
  // R25 CR, LF CR (the group's blank line), FF CR (the page-eject record
  // drops the owed LF), LF T CR, LF A CR, LF R26 CR, LF at close.
  const std::string tail = view.rows[24] + "\r\n\r\f\r\n" + PT + "\r\n" + AL + "\r\n" + view.rows[25] + "\r\n";
  ASSERT_GE(run.table_file->size(), tail.size());
  EXPECT_EQ(run.table_file->substr(run.table_file->size() - tail.size()), tail);
}

struct ShapeCase {
  int T1;
  int T2;
  // T page title, A attribution line, H header, R row, _ empty line, |
  // the form feed of a new page.
  std::string shape;
  int rows;  // from T1 on, 10 °C apart
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.T1 << " to " << c.T2; }

class TableShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(TableShape, GroupsAndPagesTheRows) {
  const ShapeCase& c = GetParam();
  const VaptabRun run = run_vaptab(answers(c.T1, c.T2));
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  ASSERT_TRUE(run.table_file);
  const TableView view = view_table(*run.table_file);
  EXPECT_EQ(view.shape, c.shape);
  EXPECT_EQ(view.temperatures(), temperatures(c.T1, c.rows));
  EXPECT_TRUE(view.ends_with_line_end);
}

const std::string top = "TA_H_";
const std::string full_page = "RRRRR_RRRRR_RRRRR_RRRRR_RRRRR_|TA";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RowCounts, TableShape,
    testing::Values(
        // 11 rows: blank lines after the 5th and the 10th.
        ShapeCase{0, 100, top + "RRRRR_RRRRR_R", 11},
        // 10 rows: never past T2, ending with a blank line.
        ShapeCase{0, 95, top + "RRRRR_RRRRR_", 10},
        // (95 - 100) / 10 truncates to 0: one row, above T2.
        ShapeCase{100, 95, top + "R", 1},
        ShapeCase{15, 10, top + "R", 1},
        // (90 - 100) / 10 + 1 is 0: titles and header only.
        ShapeCase{100, 90, top, 0},
        ShapeCase{20, 5, top, 0},
        // 25 rows: a blank line and a page break with no row after it.
        ShapeCase{0, 240, top + full_page, 25},
        // 26 rows: the second page has no column header.
        ShapeCase{0, 250, top + full_page + "R", 26},
        ShapeCase{0, 500, top + full_page + full_page + "R", 51}),
    [](const testing::TestParamInfo<ShapeCase>& info) {
      return "From" + std::to_string(info.param.T1) + "To" + std::to_string(info.param.T2);
    });
// clang-format on

// One row of the table with every column, the first included; '?' marks a
// column that the case does not check.
struct RowCase {
  int T;
  std::string row;
};

// Digits from the values that the property routines give at these
// temperatures, each single-precision value rounded to the field's decimals;
// density is 1/v2. At -50 °C v2 is too wide for its field.
const std::vector<RowCase> known_rows = {
    {-50, "  -50.000    0.00000644         0.65635    0.00106924  ***********    0.000063"},
    {0, "    0.000    0.00061080        62.28432    0.00100022  206.3051758    0.004847"},
    {20, "   20.000    0.00233656       238.26289    0.00100172   57.8383293    0.017290"},
    {100, "  100.000    0.10132527     10332.30176    0.00104371    1.6729969    0.597730"},
    {150, "  150.000    0.47599691     48538.17578    0.00109078    0.3924472    2.548113"},
    {200, "  200.000  ????????????  ??????????????  ????????????    0.1271601    7.864105"},
    {300, "  300.000    8.59269238    876210.75000    0.00140406    0.0216487   46.192112"},
    {350, "  350.000   16.53512573   1686113.50000    0.00174112    0.0087991  113.647926"},
    // From 360 °C on the liquid volume works with the Z of the 360 °C row,
    // kept from row to row.
    {360, "  360.000  ????????????  ??????????????    0.00190040  ???????????  ??????????"},
    {370, "  370.000  ????????????  ??????????????    0.00191220  ???????????  ??????????"},
    {380, "  380.000  ????????????  ??????????????    0.00192749  ???????????  ??????????"},
    {390, "  390.000  ????????????  ??????????????    0.00194741  ???????????  ??????????"},
    {400, "  400.000  ????????????  ??????????????    0.00197339    0.0027594  362.403046"},
};

// `row` without its first column, with the columns that `pattern` marks '?'
// replaced by '?'.
std::string masked(const std::string& row, const std::string& pattern) {
  std::string result = row;
  for (std::size_t i = 0; i < result.size() && i + 1 < pattern.size(); ++i) {
    if (pattern[i + 1] == '?') result[i] = '?';
  }
  return result;
}

TEST(TableRows, FieldsOfTheKnownTemperatures) {
  const int first = -50;
  const VaptabRun run = run_vaptab(answers(first, 400));
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  ASSERT_TRUE(run.table_file);
  const TableView view = view_table(*run.table_file);
  ASSERT_EQ(view.rows.size(), 46u);
  for (const RowCase& c : known_rows) {
    ASSERT_EQ(c.row.size(), 78u) << c.T;
    const std::string& row = view.rows[static_cast<std::size_t>((c.T - first) / 10)];
    EXPECT_EQ(masked(row, c.row), c.row.substr(1)) << c.T << " °C";
  }
}

TEST(TableRows, AMathFailureEndsTheTableAfterTheRowsBeforeIt) {
  // At 2700 and 2710 °C P_kgf and v2 are +infinity, so density is 0; at
  // 2720 °C the exponential of the vapour volume overflows.
  const VaptabRun run = run_vaptab(answers(2700, 2800));
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.report(), "\r\nrun-time error M6203: MATH\r\n- exp: OVERFLOW error\r\n");
  ASSERT_TRUE(run.table_file);
  const TableView view = view_table(*run.table_file);
  EXPECT_EQ(view.shape, "TA_H_RR");
  EXPECT_TRUE(view.ends_with_line_end);
  const std::string rows[] = {
      " 2700.000  ????????????   Infinity       ????????????   Infinity      0.000000",
      " 2710.000  ????????????   Infinity       ????????????   Infinity      0.000000",
  };
  ASSERT_EQ(view.rows.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(rows[k].size(), 78u);
    EXPECT_EQ(masked(view.rows[k], rows[k]), rows[k].substr(1));
  }
}

// The traceback runs from the failing check in the row's routine out through
// the row it computes, the table writer and main to the C library's start. Addresses are relative
// to their image, so two runs give the same table.
TEST(TableRows, TheTracebackOfAMathFailureRunsFromTheFailingCheckToTheStart) {
  const VaptabRun run = run_vaptab(answers(2700, 2800));
  const std::vector<vaptab_test::TracebackFrame> frames = run.traceback();
  ASSERT_GE(frames.size(), 6u) << run.errors;
  const char* const innermost[][3] = {
      {"vaptab", "props::checked_exp", "checked_math.h"},
      {"vaptab", "props::saturated_vapour_volume", "saturated_vapour_volume.cc"},
      {"vaptab", "app::TableRows::next", "table_rows.cc"},
      {"vaptab", "app::write_table", "table_writer.cc"},
      {"vaptab", "main", "main.cc"},
  };
  for (std::size_t k = 0; k < std::size(innermost); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(frames[k].image, innermost[k][0]);
    EXPECT_EQ(frames[k].routine, innermost[k][1]);
    EXPECT_EQ(frames[k].source, innermost[k][2]);
    EXPECT_NE(frames[k].line, "Unknown");
  }
  EXPECT_EQ(frames[5].image, "libc.so.6");
  EXPECT_EQ(frames[5].routine.rfind("__libc_start", 0), 0u) << frames[5].routine;
  // An image-relative address lies within the image's file.
  const auto image_size = std::filesystem::file_size(VAPTAB_BINARY);
  for (const vaptab_test::TracebackFrame& frame : frames) {
    if (frame.image != "vaptab") continue;
    ASSERT_EQ(frame.pc.size(), 8u) << frame.pc;
    EXPECT_LT(std::stoull(frame.pc, nullptr, 16), image_size) << frame.pc;
  }
  EXPECT_EQ(run_vaptab(answers(2700, 2800)).errors, run.errors);
}

// A refused record's traceback starts in the statement that wrote it: the
// record's write, then the statement, then the table writer.
struct RefusedTableWrite {
  const char* name;
  bool file_is_dev_full;                    // every write refused: the title fails
  std::optional<unsigned long> size_limit;  // or the file may grow this far: a row fails
  std::vector<std::string> innermost_routines;
};

void PrintTo(const RefusedTableWrite& c, std::ostream* os) { *os << c.name; }

class RefusedTableWriteTraceback : public testing::TestWithParam<RefusedTableWrite> {};

TEST_P(RefusedTableWriteTraceback, StartsInTheRecordsWriteAndTheStatement) {
  const RefusedTableWrite& c = GetParam();
  testing_support::TemporaryDirectory directory;
  if (c.file_is_dev_full) std::filesystem::create_symlink("/dev/full", directory.file(vaptab_test::table_file_name));
  testing_support::ChildOptions options;
  options.script = testing_support::whole_input(answers(0, 370));
  options.file_size_limit = c.size_limit;
  const VaptabRun run = vaptab_test::run_vaptab_in(directory, options);
  EXPECT_NE(run.errors.find("severe (38): error during write, unit 6"), std::string::npos) << run.errors;
  const std::vector<vaptab_test::TracebackFrame> frames = run.traceback();
  ASSERT_GE(frames.size(), c.innermost_routines.size()) << run.errors;
  for (std::size_t k = 0; k < c.innermost_routines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(frames[k].image, "vaptab");
    EXPECT_EQ(frames[k].routine, c.innermost_routines[k]);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, RefusedTableWriteTraceback, testing::Values(
    RefusedTableWrite{"title_on_a_full_device", true, std::nullopt,
                      {"textio::write_record", "textio::write_list_form", "write_titles", "app::write_table", "main"}},
    RefusedTableWrite{"row_beyond_the_file_size_limit", false, 1000,
                      {"textio::write_record", "textio::write_with_layout", "app::write_table", "main"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
