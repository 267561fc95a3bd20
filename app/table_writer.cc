#include "app/table_writer.h"

#include <algorithm>
#include <array>
#include <string>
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

// The layout of `front` followed by that of `back`.
template <std::size_t front_size, std::size_t back_size>
std::array<LayoutItem, front_size + back_size> joined(const std::array<LayoutItem, front_size>& front,
                                                      const std::array<LayoutItem, back_size>& back) {
  std::array<LayoutItem, front_size + back_size> items;
  std::copy(front.begin(), front.end(), items.begin());
  std::copy(back.begin(), back.end(), items.begin() + front_size);
  return items;
}

// The column labels from the temperature's on, and the record break that
// leaves the header's blank line. The texts are constant-initialised, so
// reading them here is safe.
const std::array<LayoutItem, 12> header_columns = {
    Literal{texts::temperature_label},   ColumnSkip{8}, Literal{texts::pressure_mpa_label},  ColumnSkip{7},
    Literal{texts::pressure_kgf_label},  ColumnSkip{6}, Literal{texts::liquid_volume_label}, ColumnSkip{2},
    Literal{texts::vapour_volume_label}, ColumnSkip{1}, Literal{texts::density_label},       RecordBreak{},
};

// The column header: an 80-byte record that leaves one empty line before
// it, then the blank line.
const std::array<LayoutItem, 14> header_layout = joined<2, 12>({Literal{"0"}, ColumnSkip{1}}, header_columns);

// By pressure, the pressure asked for comes first, right-justified in
// columns 2 to 11; the columns of the header and the row above follow 11
// columns further right, so that a row is 89 bytes and the header 91.
constexpr std::size_t set_pressure_columns = 11;
const std::array<LayoutItem, 15> pressure_header_layout =
    joined<3, 12>({Literal{"0"}, Literal{texts::set_pressure_label}, ColumnSkip{2}}, header_columns);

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

// By pressure: the pressure asked for as a text of 11 bytes, then the
// row's fields as above.
template <std::size_t... item>
constexpr std::array<LayoutItem, row_items + 1> make_pressure_row_layout(std::index_sequence<item...>) {
  return {LayoutItem{textio::TextField{}}, row_layout[item]...};
}
constexpr std::array<LayoutItem, row_items + 1> pressure_row_layout =
    make_pressure_row_layout(std::make_index_sequence<row_items>());

// The control character alone: a new page.
constexpr std::array<LayoutItem, 1> page_eject_layout = {Literal{"1"}};

void write_titles(textio::Unit& unit) {
  textio::write_list_form(unit, texts::page_title);
  textio::write_list_form(unit, texts::attribution_line);
}

// The pressure asked for, right-justified in its columns behind the
// control character's blank.
std::string set_pressure_column(const TableRow& row, int decimals) {
  const std::string text = pressure_text(row.p_set, decimals);
  return std::string(set_pressure_columns > text.size() ? set_pressure_columns - text.size() : 1, ' ') + text;
}

std::array<float, row_columns.size()> row_values(const TableRow& row) {
  std::array<float, row_columns.size()> values;
  for (std::size_t column = 0; column < row_columns.size(); ++column) values[column] = row.*row_columns[column].value;
  return values;
}

}  // namespace

void write_table(const RowSequence& sequence) {
  textio::Unit& unit = textio::result_unit();
  write_titles(unit);
  if (sequence.basis == TableBasis::temperature) {
    textio::write_with_layout(unit, header_layout);
  } else {
    textio::write_with_layout(unit, pressure_header_layout);
  }

  int group_count = 0;
  int page_count = 0;
  TableRows rows(sequence);
  for (std::int64_t k = 0, count = rows.count(); k < count; ++k) {
    // Each row's statement is made here, so that a refused row's traceback
    // runs from the statement to the table writer.
    const TableRow row = rows.next();
    if (sequence.basis == TableBasis::temperature) {
      textio::write_with_layout(unit, row_fields, row_values(row));
    } else {
      const std::string set_pressure = set_pressure_column(row, sequence.decimals);
      std::array<textio::LayoutValue, row_columns.size() + 1> values;
      values[0] = std::string_view(set_pressure);
      std::ranges::copy(row_values(row), values.begin() + 1);
      textio::write_with_layout(unit, pressure_row_layout, values);
    }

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
