// Cost of editing one table row's values: the six values of a row in the
// table's fields (9.3, 12.8, 14.5, 12.8, 11.7, 10.6, two blanks between),
// composed into a record as the table writer composes it, and the same six
// values as a CSV line, all their digits with the fields' decimals. The
// rows are those of 0 to 370 °C in steps of 0.37 °C, computed beforehand,
// so that the digits vary from row to row as in a long table.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

#include "props/narrowed.h"
#include "props/saturated_liquid_volume.h"
#include "props/saturated_vapour_volume.h"
#include "props/saturation_pressure.h"
#include "textio/fixed_point_field.h"
#include "textio/record_buffer.h"

namespace {

using Row = std::array<float, 6>;

constexpr std::array<textio::RowField, 6> row_fields = {{
    {.blanks_before = 0, .width = 9, .decimals = 3},
    {.blanks_before = 2, .width = 12, .decimals = 8},
    {.blanks_before = 2, .width = 14, .decimals = 5},
    {.blanks_before = 2, .width = 12, .decimals = 8},
    {.blanks_before = 2, .width = 11, .decimals = 7},
    {.blanks_before = 2, .width = 10, .decimals = 6},
}};

const std::vector<Row>& table_rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> rows;
    props::LiquidVolumeState liquid;
    for (int k = 0; k <= 1000; ++k) {
      const float T = props::narrowed(0.37 * k);
      float P_bar, P_MPa, P_kgf, v1, v2;
      props::saturation_pressure(T, P_bar, P_MPa, P_kgf);
      props::saturated_liquid_volume(liquid, T, P_MPa, v1);
      props::saturated_vapour_volume(T, P_MPa, v2);
      rows.push_back({T, P_MPa, P_kgf, v1, v2, props::narrowed(1.0 / static_cast<double>(v2))});
    }
    return rows;
  }();
  return rows;
}

void per_row(benchmark::State& state, std::size_t rows) {
  state.counters["per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A row of the table: its six fields edited into the record in place.
void BM_TableRowFields(benchmark::State& state) {
  const std::vector<Row>& rows = table_rows();
  textio::RecordBuffer record;
  for (auto _ : state) {
    for (const Row& row : rows) {
      record.start();
      textio::edit_fixed_point_row(record, row_fields, row);
      benchmark::DoNotOptimize(record.record().data());
    }
  }
  per_row(state, rows.size());
}
BENCHMARK(BM_TableRowFields);

// A row of the CSV format: the six values with their decimals, commas
// between them.
void BM_CsvRow(benchmark::State& state) {
  const std::vector<Row>& rows = table_rows();
  char line[6 * (textio::decimal_text_room(8) + 1)];
  for (auto _ : state) {
    for (const Row& row : rows) {
      char* at = line;
      for (std::size_t k = 0; k < row.size(); ++k) {
        if (k > 0) *at++ = ',';
        at = textio::edit_decimal_into(at, row[k], row_fields[k].decimals);
      }
      *at++ = '\n';
      benchmark::DoNotOptimize(line);
      benchmark::ClobberMemory();
    }
  }
  per_row(state, rows.size());
}
BENCHMARK(BM_CsvRow);

}  // namespace
