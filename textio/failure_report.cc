/*
 * Composes the text of failure reports as strings and writes nothing out itself. Report and
 * control-event lines take a catalogue text, fill its markers and put a head in front, made from
 * the severity in the failure code and the number. Math failures and the traceback table are put
 * together directly. Each line ends with CR LF, and no state is kept between calls.
 */
#include "textio/failure_report.h"

#include <cinttypes>
#include <cstdio>

namespace textio {

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view unknown = "Unknown";

// Pads but never cuts: a longer text keeps its full length and pushes the rest of its row to the
// right.
std::string left_justified(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string right_justified(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
  return out;
}

// The view may point into `value`, which therefore has to outlive it.
std::string_view or_unknown(const std::string& value) { return value.empty() ? unknown : std::string_view(value); }

// Puts `value` in place of the first occurrence of `marker`.
void substitute(std::string& text, std::string_view marker, std::string_view value) {
  if (const auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
}

std::string line_head(std::string_view prefix, std::uint32_t code, FailureNumber number) {
  std::string line(prefix);
  line += ": ";
  line += severity_word(code);
  line += " (";
  line += std::to_string(static_cast<int>(number));
  line += "): ";
  return line;
}

}  // namespace

std::string system_text_line(std::string_view prefix, std::string_view system_text) {
  std::string line(prefix);
  line += ": ";
  line += system_text;
  line += line_end;
  return line;
}

std::string report_line(std::string_view prefix, FailureNumber number, int unit_number, std::string_view unit_name) {
  std::string text(catalogue_text(number));
  // The number goes in before the name, so a "%d" inside a file's name is never taken for the
  // marker.
  substitute(text, "%d", std::to_string(unit_number));
  substitute(text, "%s", unit_name);
  return line_head(prefix, failure_code(number), number) + text + std::string(line_end);
}

std::string control_event_line(std::string_view prefix, std::string_view event_word) {
  const FailureNumber number = FailureNumber::control_event;
  std::string text(catalogue_text(number));
  substitute(text, "%s", event_word);
  return line_head(prefix, failure_code(number), number) + text + std::string(line_end);
}

std::string math_failure_lines(std::string_view function, MathFailureKind kind) {
  std::string lines(line_end);
  lines += "run-time error M";
  lines += std::to_string(static_cast<int>(kind));
  lines += ": MATH";
  lines += line_end;
  lines += "- ";
  lines += function;
  lines += ": ";
  lines += math_kind_word(kind);
  lines += " error";
  lines += line_end;
  return lines;
}

std::string traceback_table(std::span<const CallFrame> frames) {
  // Each width but the last is that of the column below plus its two blanks: 17 + 2, 8 + 2, 17 +
  // 2, 10 + 2.
  std::string table = left_justified("Image", 19) + left_justified("PC", 10) + left_justified("Routine", 19) +
                      left_justified("Line", 12) + left_justified("Source", 19) + std::string(line_end);
  int listed = 0;
  for (const CallFrame& frame : frames) {
    // Compared before it is counted up: frames 0 to 19 are listed, and the next one ends the
    // table.
    if (listed++ == traceback_frame_limit) break;
    char pc[32];
    // Eight digits are the least, not the most: a 64-bit address can take 16, which still fits the
    // buffer but widens the row.
    std::snprintf(pc, sizeof pc, "%08" PRIXPTR, frame.pc);
    const std::string line = frame.line > 0 ? std::to_string(frame.line) : std::string(unknown);
    table += left_justified(or_unknown(frame.image), 17) + "  ";
    table += (frame.pc != 0 ? std::string(pc) : left_justified(unknown, 8)) + "  ";
    table += left_justified(or_unknown(frame.routine), 17) + "  ";
    table += right_justified(line, 10) + "  ";
    table += or_unknown(frame.source);
    table += line_end;
  }
  return table;
}

}  // namespace textio
