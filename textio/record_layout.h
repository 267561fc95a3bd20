// Composition of records from layouts and values, and in list form.
// Composing is pure: the records come back as byte strings, and the unit
// they are written to frames them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace textio {

/// Bytes copied at the current position.
struct Literal {
  std::string_view bytes;
};
/// Advances the position by `columns` without writing.
struct ColumnSkip {
  int columns;
};
/// Takes the next value (a float) and writes exactly `width` characters.
struct FixedPointField {
  int width;
  int decimals;
};
/// Takes the next value (a text) and copies all its bytes.
struct TextField {};
/// Ends the current record and starts a new, empty one.
struct RecordBreak {};
/// Hands the statement's last record over as a prompt (line left open).
struct NoAdvance {};

using LayoutItem = std::variant<Literal, ColumnSkip, FixedPointField, TextField, RecordBreak, NoAdvance>;
using Layout = std::span<const LayoutItem>;
using LayoutValue = std::variant<float, std::string_view>;

/// One finished record: its first byte is the control character on units in
/// control-character mode. Never empty: a record to which nothing was
/// written comes back as one blank, the same bytes as a blank line. `prompt`
/// is set on the last record of a statement whose layout carried the
/// no-advance mark.
struct ComposedRecord {
  std::string bytes;
  bool prompt = false;
};

/// The records a layout describes, in order; a layout ending in a record
/// break yields a final empty record (" "). A record is as long as the
/// furthest position written: a column skip at its end does not lengthen
/// it. `values` must match the layout's fields in number and kind; throws
/// std::invalid_argument otherwise.
std::vector<ComposedRecord> compose_with_layout(Layout layout, std::span<const LayoutValue> values);

/// One blank followed by the text.
ComposedRecord compose_list_form(std::string_view text);

/// A record holding one blank only (a blank line).
ComposedRecord compose_blank_line();

}  // namespace textio
