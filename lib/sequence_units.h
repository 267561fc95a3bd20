// A table's FIRST, LAST and STEP in exact units of its basis, from the
// doubles a caller gives, and the bounds that keep every row's units exact.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/vaptab.h"
#include "props/row_sequence.h"

namespace vaptab_lib {

/// Keeps first + k·step within int64 and exact in a double.
inline constexpr std::int64_t largest_units = 1000000000000;

/// Whether a sequence is one that vaptab_sequence_of could have made.
inline bool valid(const vaptab_sequence& s) {
  const auto within = [](std::int64_t units) { return units >= -largest_units && units <= largest_units; };
  return (s.basis == VAPTAB_BY_TEMPERATURE || s.basis == VAPTAB_BY_PRESSURE) && s.step > 0 && s.step <= largest_units &&
         within(s.first) && within(s.last);
}

/// The most decimals, and the units of a whole °C or MPa, of a basis.
inline int most_decimals(vaptab_basis basis) { return basis == VAPTAB_BY_PRESSURE ? 6 : 3; }
inline std::int64_t units_per_whole(vaptab_basis basis) {
  return basis == VAPTAB_BY_PRESSURE ? props::units_per_MPa : props::units_per_degree;
}

/// The exact units of `value`, when its shortest decimal form has at most
/// `decimals` decimals and it lies within the bound: as the command line
/// reads "137.5" or "0.000612".
inline std::optional<std::int64_t> units_of(double value, int decimals, std::int64_t units_per_whole) {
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

}  // namespace vaptab_lib
