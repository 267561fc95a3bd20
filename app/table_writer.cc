#include "app/table_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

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

// The label of a column in the header of a table of chosen columns: the
// table's own for its six and for the pressure asked for.
std::string_view column_label(int number) {
  constexpr std::array<std::string_view, energy_columns.size()> energy_labels = {
      "h1(kJ/Kg)", "h2(kJ/Kg)", "hfg(kJ/Kg)", "s1(kJ/KgK)", "s2(kJ/KgK)", "u1(kJ/Kg)", "u2(kJ/Kg)"};
  switch (number) {
    case p_set_column: return texts::set_pressure_label;
    case 0: return texts::temperature_label;
    case 1: return texts::pressure_mpa_label;
    case 2: return texts::pressure_kgf_label;
    case 3: return texts::liquid_volume_label;
    case 4: return texts::vapour_volume_label;
    case 5: return texts::density_label;
    default: return energy_labels[static_cast<std::size_t>(number) - row_columns.size()];
  }
}

// Blank line and page break after the rows of a group and of a page.
class RowGroups {
 public:
  explicit RowGroups(textio::Unit& unit) : unit_(unit) {}
  void row_written();

 private:
  textio::Unit& unit_;
  int group_count_ = 0;
  int page_count_ = 0;
};

void RowGroups::row_written() {
  if (++group_count_ == rows_per_group) {
    textio::write_blank_line(unit_);
    group_count_ = 0;
  }
  if (++page_count_ == rows_per_page) {
    textio::write_with_layout(unit_, page_eject_layout);
    write_titles(unit_);
    page_count_ = 0;
  }
}

}  // namespace

void write_table_of_columns(const RowSequence& sequence, const ColumnList& columns) {
  textio::Unit& unit = textio::result_unit();
  // Each column's width: its field's or its label's, the wider; the first
  // column of a row is the control character's blank.
  std::vector<LayoutItem> header{Literal{"0"}};
  std::vector<LayoutItem> row_items{ColumnSkip{1}};
  std::size_t position = 1;
  for (const int number : columns.list()) {
    const std::string_view label = column_label(number);
    const int field_width =
        number == p_set_column ? static_cast<int>(set_pressure_columns - 1) : row_column(number).field.width;
    const int width = std::max(field_width, static_cast<int>(label.size()));
    const int gap = position == 1 ? 0 : 2;
    header.push_back(ColumnSkip{gap + width - static_cast<int>(label.size())});
    header.push_back(Literal{label});
    row_items.push_back(ColumnSkip{gap + width - field_width});
    if (number == p_set_column) {
      row_items.push_back(textio::TextField{});
    } else {
      row_items.push_back(textio::FixedPointField{field_width, row_column(number).field.decimals});
    }
    position += static_cast<std::size_t>(gap + width);
  }
  header.push_back(RecordBreak{});

  write_titles(unit);
  textio::write_with_layout(unit, header);
  RowGroups groups(unit);
  TableRows rows(sequence, needs_energies(columns));
  std::vector<textio::LayoutValue> values(columns.count);
  std::vector<std::string> set_pressures(columns.count);
  for (std::int64_t k = 0, count = rows.count(); k < count; ++k) {
    // Each row's statement is made here, so that a refused row's traceback
    // runs from the statement to the table writer.
    const TableRow row = rows.next();
    for (std::size_t c = 0; c < columns.count; ++c) {
      const int number = columns.numbers[c];
      if (number == p_set_column) {
        set_pressures[c] = set_pressure_column(row, sequence.decimals).substr(1);
        values[c] = std::string_view(set_pressures[c]);
      } else {
        values[c] = row.*row_column(number).value;
      }
    }
    textio::write_with_layout(unit, row_items, values);
    groups.row_written();
  }
  textio::stop_run();
}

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
