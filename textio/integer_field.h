// The four-column integer field of an answer line.
#pragma once

#include <optional>
#include <string_view>

namespace textio {

/// Columns of an answer that the field reads.
inline constexpr std::size_t integer_field_width = 4;

/// The value of the field in the first four bytes of `line` (ended earlier
/// by a comma or by the end of the line): blanks are ignored anywhere, an
/// optional sign may lead, nothing left reads as 0. Any other byte makes it
/// a conversion failure (nullopt).
std::optional<int> integer_field(std::string_view line);

}  // namespace textio
