// Plain text on the standard output, outside the record units: the answers
// to "--help" and "--version", whose lines end with LF alone as every other
// command's do. (The Windows console's UTF-16 is win32/utf16_conversion's.)
#pragma once

#include <optional>
#include <string_view>

#include "textio/unit_failure.h"

namespace textio {

/// Writes `text` to standard output in one write, each line converted as the
/// console's records are. A refused write is handed up as the default
/// output's refused record is: 38, unit -1, file "CONOUT$".
std::optional<UnitFailure> write_plain_text(std::string_view text);

}  // namespace textio
