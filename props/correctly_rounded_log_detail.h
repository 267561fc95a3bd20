// The parts of props::correctly_rounded_log that its tests look at one by
// one: the table and ln 2 of the quick and fast paths, each path's value,
// and whether the fast path decides.
#pragma once

#include <array>

#include "props/correctly_rounded_log_quick_path.h"
#include "props/wide_fixed.h"
#include "props/wide_ln2.h"

namespace props::detail {

/// ln x for a positive finite x by the slow path alone, to better than
/// 2^-190 relative, rounded once to the nearest double.
double log_accurate(double x);

/// The fast path's ln x as hi + lo, before its rounding test, for a
/// positive finite x; within 2^-67.3·|hi| of ln x.
void log_fast_path_sum(double x, double& hi, double& lo);

/// True when the fast path's rounding test decides ln x for a positive
/// finite x, false when the slow path is needed.
bool log_fast_path_decides(double x);

}  // namespace props::detail
