#include "textio/record_framing.h"

namespace textio {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char ff = '\f';
}  // namespace

char framing_control(std::string_view record, bool prompt) {
  const char control = record.empty() ? ' ' : record.front();
  if (prompt && control == ' ') return prompt_control::open_line;
  if (prompt && control == '+') return prompt_control::same_line;
  return control;
}

std::string frame_control_record(LineSpacing& spacing, char control, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 3);
  const bool owed = spacing.owed();
  switch (control) {
    case '0':  // one empty line first
      if (owed) bytes += lf;
      bytes += lf;
      bytes += text;
      bytes += cr;
      break;
    case '1':  // a new page drops an owed LF
      bytes += ff;
      bytes += text;
      bytes += cr;
      break;
    case '+':  // overprint: back to the start of the same line
      bytes += text;
      bytes += cr;
      break;
    case prompt_control::open_line:
      if (owed) bytes += lf;
      bytes += text;
      spacing.owed_line_feed = false;
      spacing.open_prompt = true;
      return bytes;
    case prompt_control::same_line:
      bytes += text;
      spacing.owed_line_feed = false;
      spacing.open_prompt = true;
      return bytes;
    default:  // blank, and every other character
      if (owed) bytes += lf;
      bytes += text;
      bytes += cr;
      break;
  }
  spacing.owed_line_feed = true;
  spacing.open_prompt = false;
  return bytes;
}

std::string frame_plain_record(LineSpacing& spacing, std::string_view record) {
  std::string bytes;
  bytes.reserve(record.size() + 3);
  if (spacing.owed()) {
    bytes += lf;
    spacing.owed_line_feed = false;
  }
  bytes += record.empty() ? std::string_view(" ") : record;
  bytes += cr;
  bytes += lf;
  return bytes;
}

}  // namespace textio
