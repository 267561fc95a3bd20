// The status that a failing math function of the property routines
// becomes at the library's boundary.
#pragma once

#include "lib/vaptab.h"
#include "props/checked_math.h"

namespace vaptab_lib {

/// VAPTAB_EXP_OVERFLOW, VAPTAB_LOG_SINGULARITY, VAPTAB_LOG_DOMAIN or
/// VAPTAB_SQRT_DOMAIN, by the function and the kind of the failure.
vaptab_status status_of(const props::MathFailed& failure);

}  // namespace vaptab_lib
