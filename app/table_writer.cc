#include "app/table_writer.h"

#include <array>
#include <utility>

#include "app/table_rows.h"
#include "app/texts.h"
#include "textio/output_statements.h"
#include "textio/record_layout.h"
#include "textio/run_ending.h"

namespace app {
namespace {

using textio::ColumnSkip;
using textio::LayoutItem;
using textio::LayoutValue;
using textio::Literal;
using textio::RecordBreak;

constexpr int rows_per_group = 5;
constexpr int rows_per_page = 25;

// The column header: an 80-byte record that leaves one empty line before it,
// then the blank line that the final record break leaves. The texts are
// constant-initialised, so reading them here is safe.
const std::array<LayoutItem, 14> header_layout = {
    Literal{"0"},
    ColumnSkip{1},
    Literal{texts::temperature_label},
    ColumnSkip{8},
    Literal{texts::pressure_mpa_label},
    ColumnSkip{7},
    Literal{texts::pressure_kgf_label},
    ColumnSkip{6},
    Literal{texts::liquid_volume_label},
    ColumnSkip{2},
    Literal{texts::vapour_volume_label},
    ColumnSkip{1},
    Literal{texts::density_label},
    RecordBreak{},
};

// One row of 78 bytes: T, P_MPa, P_kgf, v1, v2 and density, two blanks
// between the fields. The first column of the temperature field is always a
// blank and serves as the control character.
constexpr std::size_t row_items = 2 * row_columns.size() - 1;  // fields and the skips between them
// The fields at the even places, a skip of two between them.
template <std::size_t... item>
constexpr std::array<LayoutItem, row_items> make_row_layout(std::index_sequence<item...>) {
  return {(item % 2 == 0 ? LayoutItem{row_columns[item / 2].field} : LayoutItem{ColumnSkip{2}})...};
}
constexpr std::array<LayoutItem, row_items> row_layout = make_row_layout(std::make_index_sequence<row_items>());
// The same, resolved once into where each field starts.
constexpr textio::FieldRowLayout row_fields(row_layout);

// The control character alone: a new page.
constexpr std::array<LayoutItem, 1> page_eject_layout = {Literal{"1"}};

void write_titles(textio::Unit& unit) {
  textio::write_list_form(unit, texts::page_title);
  textio::write_list_form(unit, texts::attribution_line);
}

}  // namespace

void write_table(const RunValues& run) {
  textio::Unit& unit = textio::result_unit();
  write_titles(unit);
  textio::write_with_layout(unit, header_layout);

  int group_count = 0;
  int page_count = 0;
  TableRows rows(run.T1, run.T2);
  for (std::int32_t k = 0, count = rows.count(); k < count; ++k) {
    const TableRow row = rows.next();
    std::array<float, row_columns.size()> values;
    for (std::size_t column = 0; column < row_columns.size(); ++column) values[column] = row.*row_columns[column].value;
    textio::write_with_layout(unit, row_fields, values);

    if (++group_count == rows_per_group) {
      textio::write_blank_line(unit);
      group_count = 0;
    }
    if (++page_count == rows_per_page) {
      textio::write_with_layout(unit, page_eject_layout);
      write_titles(unit);
      page_count = 0;
    }
  }
  textio::stop_run();
}

}  // namespace app
