// The library's boundary: every exception that a call's body throws becomes
// a status there, so that none reaches the caller.
#pragma once

#include <new>

#include "lib/math_status.h"
#include "lib/vaptab.h"

namespace vaptab_lib {

/// body(), a status; a failing math function as its status, memory that
/// could not be had as VAPTAB_OUT_OF_MEMORY, anything else as
/// VAPTAB_INTERNAL_FAILURE.
template <typename Body>
vaptab_status guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const props::MathFailed& failure) {
    return status_of(failure);
  } catch (const std::bad_alloc&) {
    return VAPTAB_OUT_OF_MEMORY;
  } catch (...) {
    return VAPTAB_INTERNAL_FAILURE;
  }
}

}  // namespace vaptab_lib
