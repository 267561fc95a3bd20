// Rows at the caller's temperatures.
#include "lib/math_status.h"
#include "lib/row.h"
#include "lib/vaptab.h"

extern "C" {

void vaptab_state_init(vaptab_state* state) {
  if (state != nullptr) *state = VAPTAB_STATE_INIT;
}

vaptab_status vaptab_saturation(vaptab_state* state, float t_C, vaptab_row* row) {
  if (state == nullptr || row == nullptr) return VAPTAB_INVALID_ARGUMENT;
  try {
    vaptab_lib::compute_row(*state, t_C, *row);
  } catch (const props::MathFailed& failure) {
    return vaptab_lib::status_of(failure);
  }
  return VAPTAB_OK;
}

vaptab_status vaptab_saturation_array(vaptab_state* state, const float* t_C, size_t count, vaptab_row* rows,
                                      size_t* done) {
  if (done != nullptr) *done = 0;
  if (state == nullptr || (count > 0 && (t_C == nullptr || rows == nullptr))) return VAPTAB_INVALID_ARGUMENT;
  // One handler for the whole loop: the rows cost no more than the calls.
  size_t k = 0;
  vaptab_status status = VAPTAB_OK;
  try {
    for (; k < count; ++k) vaptab_lib::compute_row(*state, t_C[k], rows[k]);
  } catch (const props::MathFailed& failure) {
    status = vaptab_lib::status_of(failure);
  }
  if (done != nullptr) *done = k;
  return status;
}

}  // extern "C"
