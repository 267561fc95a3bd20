// Plain text on the console outside the record units: the answers to
// "--help" and "--version", whose lines end with LF alone as every other
// command's do.
#pragma once

#include <string_view>

namespace textio {

/// Writes `text` to standard output in one write, each line converted as the
/// console's records are. Returns 0, or the errno value of the write that
/// was refused.
int write_console_text(std::string_view text);

}  // namespace textio
