/*
 * Cuts the field out of the line, then scans it once from the left.
 */
#include "textio/integer_field.h"

namespace textio {

std::optional<int> integer_field(std::string_view line) {
  std::string_view field = line.substr(0, integer_field_width);
  if (const auto comma = field.find(','); comma != std::string_view::npos) field = field.substr(0, comma);

  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  int sign = 1;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
    if (field[at] == '-') sign = -1;
    ++at;
  }
  int magnitude = 0;
  for (; at < field.size(); ++at) {
    const char byte = field[at];
    // A blank adds no digit: "-1 2" gives -12.
    if (byte == ' ') continue;
    if (byte < '0' || byte > '9') return std::nullopt;
    // At most four digits get here, so 9999 is the largest and nothing overflows.
    magnitude = magnitude * 10 + (byte - '0');
  }
  return sign * magnitude;
}

}  // namespace textio
