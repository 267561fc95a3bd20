// Rows at the caller's temperatures, alone or with their energy values.
#include "lib/guarded.h"
#include "lib/row.h"
#include "lib/vaptab.h"

namespace {

// The rows at t_C[0] to t_C[count - 1], and their energy values when
// `energies` is not null, up to the first failure.
vaptab_status rows_at(vaptab_state* state, const float* t_C, size_t count, vaptab_row* rows, vaptab_energies* energies,
                      size_t* done) noexcept {
  // One handler for the whole loop: the rows cost no more than the calls.
  size_t k = 0;
  const vaptab_status status = vaptab_lib::guarded([&] {
    for (; k < count; ++k)
      vaptab_lib::compute_row(*state, t_C[k], rows[k], energies != nullptr ? &energies[k] : nullptr);
    return VAPTAB_OK;
  });
  if (done != nullptr) *done = k;
  return status;
}

}  // namespace

extern "C" {

void vaptab_state_init(vaptab_state* state) noexcept {
  if (state != nullptr) *state = VAPTAB_STATE_INIT;
}

vaptab_status vaptab_saturation(vaptab_state* state, float t_C, vaptab_row* row) noexcept {
  if (state == nullptr || row == nullptr) return VAPTAB_INVALID_ARGUMENT;
  return vaptab_lib::guarded([&] {
    vaptab_lib::compute_row(*state, t_C, *row);
    return VAPTAB_OK;
  });
}

vaptab_status vaptab_saturation_array(vaptab_state* state, const float* t_C, size_t count, vaptab_row* rows,
                                      size_t* done) noexcept {
  if (state == nullptr || (count > 0 && (t_C == nullptr || rows == nullptr))) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return rows_at(state, t_C, count, rows, nullptr, done);
}

vaptab_status vaptab_saturation_energies(vaptab_state* state, float t_C, vaptab_row* row,
                                         vaptab_energies* energies) noexcept {
  if (state == nullptr || row == nullptr || energies == nullptr) return VAPTAB_INVALID_ARGUMENT;
  return vaptab_lib::guarded([&] {
    vaptab_lib::compute_row(*state, t_C, *row, energies);
    return VAPTAB_OK;
  });
}

vaptab_status vaptab_saturation_energies_array(vaptab_state* state, const float* t_C, size_t count, vaptab_row* rows,
                                               vaptab_energies* energies, size_t* done) noexcept {
  if (state == nullptr || (count > 0 && (t_C == nullptr || rows == nullptr || energies == nullptr))) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return rows_at(state, t_C, count, rows, energies, done);
}

}  // extern "C"
