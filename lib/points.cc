// Points by the point rule, each on its own whatever was computed before,
// alone or with their energy values, and the bits of their values that have
// none.
#include <cmath>

#include "lib/guarded.h"
#include "lib/row.h"
#include "lib/vaptab.h"

namespace vaptab_lib {

unsigned missing_values(const vaptab_row& row, const vaptab_energies* energies) {
  const float vaptab_row::*row_fields[] = {&vaptab_row::t_C,      &vaptab_row::p_MPa,    &vaptab_row::p_kgf_m2,
                                           &vaptab_row::v1_m3_kg, &vaptab_row::v2_m3_kg, &vaptab_row::rho2_kg_m3};
  const float vaptab_energies::*energy_fields[] = {
      &vaptab_energies::h1_kJ_kg,  &vaptab_energies::h2_kJ_kg, &vaptab_energies::hfg_kJ_kg, &vaptab_energies::s1_kJ_kgK,
      &vaptab_energies::s2_kJ_kgK, &vaptab_energies::u1_kJ_kg, &vaptab_energies::u2_kJ_kg};
  // The bits in the order of the fields: VAPTAB_MISSING_T_C is the lowest.
  unsigned missing = 0;
  unsigned bit = VAPTAB_MISSING_T_C;
  for (const auto field : row_fields) {
    if (std::isnan(row.*field)) missing |= bit;
    bit <<= 1;
  }
  for (const auto field : energy_fields) {
    if (energies != nullptr && std::isnan(energies->*field)) missing |= bit;
    bit <<= 1;
  }
  return missing;
}

}  // namespace vaptab_lib

namespace {

// The points at t_C[0] to t_C[count - 1], their energy values when
// `energies` is not null and their bits when `missing` is not null, up to
// the first failure.
vaptab_status points_at(const float* t_C, size_t count, vaptab_row* rows, vaptab_energies* energies, unsigned* missing,
                        size_t* done) noexcept {
  size_t k = 0;
  const vaptab_status status = vaptab_lib::guarded([&] {
    for (; k < count; ++k) {
      vaptab_lib::compute_point(t_C[k], rows[k], energies != nullptr ? &energies[k] : nullptr,
                                missing != nullptr ? &missing[k] : nullptr);
    }
    return VAPTAB_OK;
  });
  if (done != nullptr) *done = k;
  return status;
}

}  // namespace

extern "C" {

vaptab_status vaptab_point(float t_C, vaptab_row* row, unsigned* missing) noexcept {
  if (row == nullptr) return VAPTAB_INVALID_ARGUMENT;
  return vaptab_lib::guarded([&] {
    vaptab_lib::compute_point(t_C, *row, nullptr, missing);
    return VAPTAB_OK;
  });
}

vaptab_status vaptab_point_array(const float* t_C, size_t count, vaptab_row* rows, unsigned* missing,
                                 size_t* done) noexcept {
  if (count > 0 && (t_C == nullptr || rows == nullptr)) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return points_at(t_C, count, rows, nullptr, missing, done);
}

vaptab_status vaptab_point_energies(float t_C, vaptab_row* row, vaptab_energies* energies, unsigned* missing) noexcept {
  if (row == nullptr || energies == nullptr) return VAPTAB_INVALID_ARGUMENT;
  return vaptab_lib::guarded([&] {
    vaptab_lib::compute_point(t_C, *row, energies, missing);
    return VAPTAB_OK;
  });
}

vaptab_status vaptab_point_energies_array(const float* t_C, size_t count, vaptab_row* rows, vaptab_energies* energies,
                                          unsigned* missing, size_t* done) noexcept {
  if (count > 0 && (t_C == nullptr || rows == nullptr || energies == nullptr)) {
    if (done != nullptr) *done = 0;
    return VAPTAB_INVALID_ARGUMENT;
  }
  return points_at(t_C, count, rows, energies, missing, done);
}

}  // extern "C"
