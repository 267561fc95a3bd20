// A table into arrays of the library's allocating, and their release.
#include <cstddef>
#include <memory>
#include <new>

#include "lib/guarded.h"
#include "lib/vaptab.h"

namespace {

// Memory for `count` elements of T, released by vaptab_free; throws
// std::bad_alloc when it cannot be had, as large as it may be.
template <typename T>
std::unique_ptr<T, decltype(&vaptab_free)> allocated(size_t count) {
  if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
  return {count > 0 ? static_cast<T*>(::operator new(count * sizeof(T))) : nullptr, &vaptab_free};
}

}  // namespace

extern "C" {

vaptab_status vaptab_table_alloc(vaptab_state* state, const vaptab_sequence* sequence, vaptab_row** rows,
                                 double** p_set_MPa, size_t* done) noexcept {
  if (done != nullptr) *done = 0;
  if (rows == nullptr) return VAPTAB_INVALID_ARGUMENT;
  *rows = nullptr;
  if (p_set_MPa != nullptr) *p_set_MPa = nullptr;
  if (state == nullptr || sequence == nullptr) return VAPTAB_INVALID_ARGUMENT;
  const size_t count = vaptab_table_size(sequence);
  const bool with_p_set = p_set_MPa != nullptr && sequence->basis == VAPTAB_BY_PRESSURE;
  return vaptab_lib::guarded([&] {
    auto row_array = allocated<vaptab_row>(count);
    auto p_set_array = allocated<double>(with_p_set ? count : 0);
    const vaptab_status table = vaptab_table(state, sequence, row_array.get(), p_set_array.get(), count, done);
    if (table != VAPTAB_OK && vaptab_status_function(table) == nullptr) return table;
    *rows = row_array.release();
    if (with_p_set) *p_set_MPa = p_set_array.release();
    return table;
  });
}

void vaptab_free(void* array) noexcept { ::operator delete(array); }

}  // extern "C"
