// Tables of FIRST to LAST by STEP, by temperature or by pressure, by the
// row rule of the program's command line, alone or with their energy values.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/math_status.h"
#include "lib/row.h"
#include "lib/vaptab.h"
#include "props/row_sequence.h"

namespace {

// Keeps first + k·step within int64 and exact in a double.
constexpr std::int64_t largest_units = 1000000000000;

bool valid(const vaptab_sequence& s) {
  const auto within = [](std::int64_t units) { return units >= -largest_units && units <= largest_units; };
  return (s.basis == VAPTAB_BY_TEMPERATURE || s.basis == VAPTAB_BY_PRESSURE) && s.step > 0 && s.step <= largest_units &&
         within(s.first) && within(s.last);
}

props::RowSequence row_sequence(const vaptab_sequence& s) {
  return {.basis = s.basis == VAPTAB_BY_PRESSURE ? props::TableBasis::pressure : props::TableBasis::temperature,
          .first = s.first,
          .last = s.last,
          .step = s.step};
}

// The exact units of `value`, when its shortest decimal form has at most
// `decimals` decimals and it lies within the bound: as the command line
// reads "137.5" or "0.000612".
std::optional<std::int64_t> units_of(double value, int decimals, std::int64_t units_per_whole) {
  if (!std::isfinite(value) || std::fabs(value) > double(largest_units / units_per_whole)) return std::nullopt;
  char digits[64];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  if (error != std::errc()) return std::nullopt;
  const std::string_view text(digits, static_cast<std::size_t>(end - digits));
  const std::size_t point = text.find('.');
  if (point != std::string_view::npos && text.size() - point - 1 > static_cast<std::size_t>(decimals)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(std::llround(value * double(units_per_whole)));
}

// The rows of *sequence, and their energy values when `energies` is not
// null, as vaptab_table describes them.
vaptab_status table_rows(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows,
                         vaptab_energies* energies, double* p_set_MPa, size_t capacity, size_t* done) {
  if (done != nullptr) *done = 0;
  if (state == nullptr || sequence == nullptr || !valid(*sequence)) return VAPTAB_INVALID_ARGUMENT;
  const size_t count = vaptab_table_size(sequence);
  if (count > 0 && rows == nullptr) return VAPTAB_INVALID_ARGUMENT;
  if (capacity < count) return VAPTAB_OUTPUT_TOO_SMALL;

  const props::RowSequence rule = row_sequence(*sequence);
  const bool by_pressure = rule.basis == props::TableBasis::pressure;
  size_t k = 0;
  vaptab_status status = VAPTAB_OK;
  try {
    for (; k < count; ++k) {
      const props::RowPoint point = props::row_point(rule, static_cast<std::int64_t>(k));
      vaptab_lib::compute_row(*state, point.T, rows[k], energies != nullptr ? &energies[k] : nullptr);
      if (by_pressure && p_set_MPa != nullptr) p_set_MPa[k] = double(point.at) / double(props::units_per_MPa);
    }
  } catch (const props::MathFailed& failure) {
    status = vaptab_lib::status_of(failure);
  }
  if (done != nullptr) *done = k;
  return status;
}

}  // namespace

extern "C" {

vaptab_status vaptab_sequence_of(vaptab_basis basis, double first, double last, double step,
                                 vaptab_sequence* sequence) {
  if (sequence == nullptr || (basis != VAPTAB_BY_TEMPERATURE && basis != VAPTAB_BY_PRESSURE)) {
    return VAPTAB_INVALID_ARGUMENT;
  }
  const bool by_pressure = basis == VAPTAB_BY_PRESSURE;
  const int decimals = by_pressure ? 6 : 3;
  const std::int64_t per_whole = by_pressure ? props::units_per_MPa : props::units_per_degree;
  const auto f = units_of(first, decimals, per_whole);
  const auto l = units_of(last, decimals, per_whole);
  const auto s = units_of(step, decimals, per_whole);
  if (!f || !l || !s || *s <= 0) return VAPTAB_INVALID_ARGUMENT;
  *sequence = {basis, *f, *l, *s};
  return VAPTAB_OK;
}

size_t vaptab_table_size(const vaptab_sequence* sequence) {
  if (sequence == nullptr || !valid(*sequence)) return 0;
  const std::int64_t count = props::row_count(row_sequence(*sequence));
  return count > 0 ? static_cast<size_t>(count) : 0;
}

vaptab_status vaptab_table(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows, double* p_set_MPa,
                           size_t capacity, size_t* done) {
  return table_rows(state, sequence, rows, nullptr, p_set_MPa, capacity, done);
}

vaptab_status vaptab_table_energies(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows,
                                    vaptab_energies* energies, double* p_set_MPa, size_t capacity, size_t* done) {
  if (energies == nullptr && vaptab_table_size(sequence) > 0) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return table_rows(state, sequence, rows, energies, p_set_MPa, capacity, done);
}

}  // extern "C"
