// The framing of finished records into CR, LF and FF bytes: the table of
// control characters and the plain lines of the default output, inline, as
// every record takes them. Pure: a framing names the bytes around a
// record's text, and the caller puts them there, writes the bytes and keeps
// the line spacing of each destination.
#pragma once

#include <string_view>

namespace textio {

/// How the last record left a destination's line; shared by every unit
/// that writes there. At most one flag is set after a control-character
/// record.
struct LineSpacing {
  /// The last record ended with CR; the next line must first get an LF.
  bool owed_line_feed = false;
  /// The last record ended without CR or LF (a prompt); the line is open.
  bool open_prompt = false;

  bool owed() const { return owed_line_feed || open_prompt; }
};

/// Control characters that no record carries: a prompt's own character is
/// changed into one of them before framing, so that its line stays open.
namespace prompt_control {
/// A blank prompt: an owed LF first, then the text, no CR.
inline constexpr char open_line = '$';
/// An overprinting ("+") prompt: the text alone.
inline constexpr char same_line = '\0';
}  // namespace prompt_control

/// The control character that frames a record: the record's own first
/// character, or for a prompt its prompt change (blank to open_line, "+" to
/// same_line; any other stays). An empty record counts as a blank.
inline char framing_control(std::string_view record, bool prompt) {
  const char control = record.empty() ? ' ' : record.front();
  if (prompt && control == ' ') return prompt_control::open_line;
  if (prompt && control == '+') return prompt_control::same_line;
  return control;
}

/// The bytes that frame one record's text: `before`, the text, `after`.
/// Both are constant bytes of the framing table.
struct Framing {
  std::string_view before;  ///< "", "\n", "\n\n" or "\f"
  std::string_view after;   ///< "", "\r" or "\r\n"
};

namespace framing_detail {
// Ends a record whose line is done: the next record owes it an LF.
inline Framing line_done(LineSpacing& spacing, std::string_view before) {
  spacing.owed_line_feed = true;
  spacing.open_prompt = false;
  return {before, "\r"};
}

// Ends a prompt, whose line stays open for the answer.
inline Framing line_open(LineSpacing& spacing, std::string_view before) {
  spacing.owed_line_feed = false;
  spacing.open_prompt = true;
  return {before, ""};
}
}  // namespace framing_detail

/// The framing of one control-character record as the table gives it, with
/// the line spacing updated. The text is the record without its control
/// character.
inline Framing control_framing(LineSpacing& spacing, char control) {
  using framing_detail::line_done;
  using framing_detail::line_open;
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

/// The framing of one plain-line record (the default output): an owed LF by
/// itself, then the whole record and CR LF. Only the owed LF is cleared, on
/// purpose: an open prompt stays set, so the next control-character record
/// still writes an LF in front of itself, as the program's output always
/// had it (scripts compare those bytes).
inline Framing plain_framing(LineSpacing& spacing) {
  const bool owed = spacing.owed();
  spacing.owed_line_feed = false;
  return {owed ? "\n" : "", "\r\n"};
}

}  // namespace textio
