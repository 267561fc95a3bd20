// The parts of props::correctly_rounded_log that its tests look at one by
// one: the table and ln 2 of the quick and fast paths, each path's value,
// and whether the fast path decides.
#pragma once

#include <array>

#include "props/wide_fixed.h"
#include "props/wide_ln2.h"

namespace props::detail {

/// One entry of the fast path's table: r, a short approximation of 1/m for
/// the reduced arguments m of the entry, and -ln r as hi + lo.
struct LogTableEntry {
  double r;
  double minus_log_r_hi;
  double minus_log_r_lo;
};

/// Entries, indexed by the 8 bits of the argument's significand after its
/// leading 1.
inline constexpr int log_table_size = 256;
/// From this index on, an entry's m is the significand halved.
inline constexpr int log_first_halved_index = 106;

/// The table (props/correctly_rounded_log_table.cc, printed by
/// tests/props/log_table_generator.cc).
extern const std::array<LogTableEntry, log_table_size> log_table;
/// ln 2 = ln2_hi + ln2_lo to about 2^-96; ln2_hi has 42 bits, so that its
/// product with any exponent of a double is exact.
extern const double ln2_hi;
extern const double ln2_lo;

/// ln x for a positive finite x by the slow path alone, to better than
/// 2^-190 relative, rounded once to the nearest double.
double log_accurate(double x);

/// The quick path's ln x as hi + lo, before its rounding test, for a
/// positive finite x; within 2^-66.29 of ln x, absolute.
void log_quick_path_sum(double x, double& hi, double& lo);

/// ln x where the quick path's rounding test does not decide: the fast
/// path, then the slow one.
double log_after_quick_path(double x);

/// The fast path's ln x as hi + lo, before its rounding test, for a
/// positive finite x; within 2^-67.3·|hi| of ln x.
void log_fast_path_sum(double x, double& hi, double& lo);

/// True when the fast path's rounding test decides ln x for a positive
/// finite x, false when the slow path is needed.
bool log_fast_path_decides(double x);

}  // namespace props::detail
