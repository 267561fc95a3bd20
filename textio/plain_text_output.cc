#include "textio/plain_text_output.h"

#include <string>

#include "textio/console_charset.h"
#include "textio/output_units.h"
#include "textio/platform.h"

namespace textio {

namespace {

// Written whole: a reader that takes the first line and goes (`head -1`)
// then never leaves the rest to a write that it refuses. Unconverted it
// needs no copy, and so no memory (a small address-space limit). Returns
// 0 or the errno value of the refusal.
int write_whole(std::string_view text) {
  if (!console_converts()) return write_all(Files::standard_output, text).error;
  // Converted a line at a time, as the console's records are.
  std::string whole;
  std::string converted;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    whole += console_bytes(text.substr(0, length), converted);
    text.remove_prefix(length);
  }
  return write_all(Files::standard_output, whole).error;
}

}  // namespace

std::optional<UnitFailure> write_plain_text(std::string_view text) {
  const int error = write_whole(text);
  if (error == 0) return std::nullopt;
  return UnitFailure{.number = FailureNumber::write_error,
                     .unit_number = default_output_number,
                     .unit_name = "CONOUT$",
                     .error = error,
                     .shows_system_text = true,
                     .fd = Files::standard_output};
}

}  // namespace textio
