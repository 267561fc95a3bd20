#include "app/table_writer.h"

#include <array>

#include "app/texts.h"
#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"
#include "textio/output_statements.h"
#include "textio/record_layout.h"
#include "textio/run_ending.h"

namespace app {
namespace {

using textio::ColumnSkip;
using textio::FixedPointField;
using textio::LayoutItem;
using textio::LayoutValue;
using textio::Literal;
using textio::RecordBreak;

constexpr int rows_per_group = 5;
constexpr int rows_per_page = 25;
constexpr float temperature_step = 10.0f;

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

// One row of 78 bytes: T, P_MPa, P_kgf, v1, v2 and density. The first column
// of the temperature field is always a blank and serves as the control
// character.
constexpr std::array<LayoutItem, 11> row_layout = {
    FixedPointField{9, 3},  ColumnSkip{2}, FixedPointField{12, 8}, ColumnSkip{2},
    FixedPointField{14, 5}, ColumnSkip{2}, FixedPointField{12, 8}, ColumnSkip{2},
    FixedPointField{11, 7}, ColumnSkip{2}, FixedPointField{10, 6},
};

// The control character alone: a new page.
constexpr std::array<LayoutItem, 1> page_eject_layout = {Literal{"1"}};

void write_titles(textio::Unit& unit) {
  textio::write_list_form(unit, texts::page_title);
  textio::write_list_form(unit, texts::attribution_line);
}

}  // namespace

std::int32_t row_count(std::int32_t T1, std::int32_t T2) { return (T2 - T1) / 10 + 1; }

void write_table(const RunValues& run) {
  textio::Unit& unit = textio::result_unit();
  write_titles(unit);
  textio::write_with_layout(unit, header_layout);

  // Holds Z from one row's liquid volume to the next.
  props::LiquidVolumeState liquid_state;
  int group_count = 0;
  int page_count = 0;
  const std::int32_t rows = row_count(run.T1, run.T2);
  for (std::int32_t k = 0; k < rows; ++k) {
    const float T = props::narrowed(double(run.T1) + double(k) * double(temperature_step));
    float P_bar = 0.0f;
    float P_MPa = 0.0f;
    float P_kgf = 0.0f;
    float v1 = 0.0f;
    float v2 = 0.0f;
    // The liquid volume keeps Z from call to call, so the order of these
    // calls is part of the result.
    props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
    props::saturated_liquid_volume(liquid_state, T, P_MPa, v1);
    props::saturated_vapour_volume(T, P_MPa, v2);
    const float density = props::narrowed(1.0 / double(v2));

    const std::array<LayoutValue, 6> values = {T, P_MPa, P_kgf, v1, v2, density};
    textio::write_with_layout(unit, row_layout, values);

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
