// Tables of FIRST to LAST by STEP, by temperature or by pressure, by the
// row rule of the program's command line, alone or with their energy values.
#include <cstdint>

#include "lib/guarded.h"
#include "lib/row.h"
#include "lib/sequence_units.h"
#include "lib/vaptab.h"
#include "props/row_sequence.h"

namespace {

using vaptab_lib::units_of;
using vaptab_lib::valid;

props::RowSequence row_sequence(const vaptab_sequence& s) {
  return {.basis = s.basis == VAPTAB_BY_PRESSURE ? props::TableBasis::pressure : props::TableBasis::temperature,
          .first = s.first,
          .last = s.last,
          .step = s.step};
}

// The rows of *sequence, and their energy values when `energies` is not
// null, as vaptab_table describes them.
vaptab_status table_rows(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows,
                         vaptab_energies* energies, double* p_set_MPa, size_t capacity, size_t* done) noexcept {
  if (done != nullptr) *done = 0;
  if (state == nullptr || sequence == nullptr || !valid(*sequence)) return VAPTAB_INVALID_ARGUMENT;
  const size_t count = vaptab_table_size(sequence);
  if (count > 0 && rows == nullptr) return VAPTAB_INVALID_ARGUMENT;
  if (capacity < count) return VAPTAB_OUTPUT_TOO_SMALL;

  const props::RowSequence rule = row_sequence(*sequence);
  const bool by_pressure = rule.basis == props::TableBasis::pressure;
  size_t k = 0;
  const vaptab_status status = vaptab_lib::guarded([&] {
    for (; k < count; ++k) {
      const props::RowPoint point = props::row_point(rule, static_cast<std::int64_t>(k));
      vaptab_lib::compute_row(*state, point.T, rows[k], energies != nullptr ? &energies[k] : nullptr);
      if (by_pressure && p_set_MPa != nullptr) p_set_MPa[k] = double(point.at) / double(props::units_per_MPa);
    }
    return VAPTAB_OK;
  });
  if (done != nullptr) *done = k;
  return status;
}

}  // namespace

extern "C" {

vaptab_status vaptab_sequence_of(vaptab_basis basis, double first, double last, double step,
                                 vaptab_sequence* sequence) noexcept {
  if (sequence == nullptr || (basis != VAPTAB_BY_TEMPERATURE && basis != VAPTAB_BY_PRESSURE)) {
    return VAPTAB_INVALID_ARGUMENT;
  }
  const int decimals = vaptab_lib::most_decimals(basis);
  const std::int64_t per_whole = vaptab_lib::units_per_whole(basis);
  const auto f = units_of(first, decimals, per_whole);
  const auto l = units_of(last, decimals, per_whole);
  const auto s = units_of(step, decimals, per_whole);
  if (!f || !l || !s || *s <= 0) return VAPTAB_INVALID_ARGUMENT;
  *sequence = {basis, *f, *l, *s};
  return VAPTAB_OK;
}

size_t vaptab_table_size(const vaptab_sequence* sequence) noexcept {
  if (sequence == nullptr || !valid(*sequence)) return 0;
  const std::int64_t count = props::row_count(row_sequence(*sequence));
  return count > 0 ? static_cast<size_t>(count) : 0;
}

vaptab_status vaptab_table(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows, double* p_set_MPa,
                           size_t capacity, size_t* done) noexcept {
  return table_rows(state, sequence, rows, nullptr, p_set_MPa, capacity, done);
}

vaptab_status vaptab_table_energies(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row* rows,
                                    vaptab_energies* energies, double* p_set_MPa, size_t capacity,
                                    size_t* done) noexcept {
  if (energies == nullptr && vaptab_table_size(sequence) > 0) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return table_rows(state, sequence, rows, energies, p_set_MPa, capacity, done);
}

}  // extern "C"
