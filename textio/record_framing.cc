#include "textio/record_framing.h"

namespace textio {

namespace {

// Ends a record whose line is done: the next record owes it an LF.
Framing line_done(LineSpacing& spacing, std::string_view before) {
  spacing.owed_line_feed = true;
  spacing.open_prompt = false;
  return {before, "\r"};
}

// Ends a prompt, whose line stays open for the answer.
Framing line_open(LineSpacing& spacing, std::string_view before) {
  spacing.owed_line_feed = false;
  spacing.open_prompt = true;
  return {before, ""};
}

}  // namespace

char framing_control(std::string_view record, bool prompt) {
  const char control = record.empty() ? ' ' : record.front();
  if (prompt && control == ' ') return prompt_control::open_line;
  if (prompt && control == '+') return prompt_control::same_line;
  return control;
}

Framing control_framing(LineSpacing& spacing, char control) {
  const bool owed = spacing.owed();
  switch (control) {
    case '0': return line_done(spacing, owed ? "\n\n" : "\n");  // one empty line first
    case '1': return line_done(spacing, "\f");                  // a new page drops an owed LF
    case '+': return line_done(spacing, "");                    // overprint: back to the start of the line
    case prompt_control::open_line: return line_open(spacing, owed ? "\n" : "");
    case prompt_control::same_line: return line_open(spacing, "");
    default: return line_done(spacing, owed ? "\n" : "");  // blank, and every other character
  }
}

Framing plain_framing(LineSpacing& spacing) {
  const bool owed = spacing.owed();
  spacing.owed_line_feed = false;
  return {owed ? "\n" : "", "\r\n"};
}

}  // namespace textio
