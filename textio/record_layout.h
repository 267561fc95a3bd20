// Composition of records from layouts and values, and in list form.
// Composing is pure: each record is composed into a record buffer, and the
// unit it is written to frames it there.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "textio/fixed_point_field.h"
#include "textio/record_buffer.h"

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

/// The records of one statement's layout, composed one at a time into a
/// record buffer. Every record is handed over, even an empty one: a record
/// to which nothing was written is one blank, the same bytes as a blank
/// line, and a layout ending in a record break yields a final blank record.
/// A record is as long as the furthest position written: a column skip at
/// its end does not lengthen it. `values` must match the layout's fields in
/// number and kind; `next` throws std::invalid_argument otherwise.
class LayoutRecords {
 public:
  LayoutRecords(Layout layout, std::span<const LayoutValue> values) : layout_(layout), values_(values) {}

  /// Composes the next record into `record`; false when none is left.
  bool next(RecordBuffer& record);
  /// The record just composed is the statement's last one and its layout
  /// carried the no-advance mark: it is handed over as a prompt.
  bool prompt() const { return prompt_; }

 private:
  Layout layout_;
  std::span<const LayoutValue> values_;
  std::size_t next_item_ = 0;
  std::size_t next_value_ = 0;
  bool no_advance_ = false;
  bool prompt_ = false;
  bool done_ = false;
};

/// A layout of fixed-point fields and column skips alone, as a table row
/// is, resolved once into where each field starts: composing its record
/// walks no items and checks no value's kind. The record is the one that
/// LayoutRecords composes from the same layout and values.
class FieldRowLayout {
 public:
  static constexpr std::size_t most_fields = 16;

  /// Throws std::invalid_argument for a layout with any other kind of item
  /// or with more than most_fields fields; in a constant expression that
  /// stops the build.
  constexpr explicit FieldRowLayout(Layout layout) {
    std::size_t position = 0;
    std::size_t end = 0;  // of the last field
    for (const LayoutItem& item : layout) {
      if (const auto* skip = std::get_if<ColumnSkip>(&item)) {
        if (skip->columns > 0) position += static_cast<std::size_t>(skip->columns);
      } else if (const auto* field = std::get_if<FixedPointField>(&item)) {
        if (count_ == most_fields) throw std::invalid_argument("a field row has more fields than most_fields");
        const std::size_t width = field->width < 0 ? 0 : static_cast<std::size_t>(field->width);
        fields_[count_++] = {.blanks_before = position - end, .width = width, .decimals = field->decimals};
        position += width;
        end = position;
      } else {
        throw std::invalid_argument("a field row holds fixed-point fields and column skips only");
      }
    }
    size_ = end;
  }

  std::size_t field_count() const { return count_; }
  /// Composes the record into `record`, a value for each field; throws
  /// std::invalid_argument when their numbers differ.
  void compose(RecordBuffer& record, std::span<const float> values) const;

 private:
  RowField fields_[most_fields] = {};
  std::size_t count_ = 0;
  std::size_t size_ = 0;  ///< the end of the last field: a skip after it does not lengthen the record
};

/// One blank followed by the text.
void compose_list_form(RecordBuffer& record, std::string_view text);

/// A record holding one blank only (a blank line).
void compose_blank_line(RecordBuffer& record);

}  // namespace textio
