// The one record being composed and framed: its bytes are written in
// place, fields are edited straight into it, and its framing is put around
// it without a copy, so that a record costs no allocation once the buffer
// has grown to the longest record of the run.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "textio/record_framing.h"

namespace textio {

class RecordBuffer {
 public:
  /// Allocates nothing until the first record.
  constexpr RecordBuffer() = default;
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  /// Starts a new, empty record at position 0.
  void start() { size_ = position_ = 0; }
  /// Writes `bytes` at the current position and advances past them.
  void write(std::string_view bytes) {
    char* const at = field(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  }
  /// `width` bytes at the current position for a field to be edited into,
  /// followed by `scratch` bytes that its editor may write over and that
  /// then mean nothing; advances past the field.
  char* field(std::size_t width, std::size_t scratch = 0) {
    char* const at = room_for(position_ + width + scratch) + position_;
    position_ += width;
    size_ = position_;
    return at;
  }
  /// Advances the position without writing; the positions passed over are
  /// blanks once a later write reaches past them.
  void skip(int columns) {
    if (columns <= 0) return;
    const auto count = static_cast<std::size_t>(columns);
    put_blanks(room_for(position_ + count) + position_, count);
    position_ += count;
  }

  /// The record: as long as the furthest position written (a skip at its
  /// end does not lengthen it); empty when nothing was written.
  std::string_view record() const {
    return size_ == 0 ? std::string_view() : std::string_view(start_of_record(), size_);
  }

  /// The record framed for a control-character unit: its first byte chooses
  /// the framing (an empty record counts as a blank) and is not written.
  /// The bytes stay valid until the next start().
  std::string_view framed_control(LineSpacing& spacing, bool prompt) {
    const std::string_view whole = record();
    const Framing framing = control_framing(spacing, framing_control(whole, prompt));
    return frame(whole.empty() ? headroom : headroom + 1, framing);
  }
  /// The record framed as a plain line (an empty record as one blank).
  std::string_view framed_plain(LineSpacing& spacing) {
    if (size_ == 0) write(" ");
    return frame(headroom, plain_framing(spacing));
  }

 private:
  // Room in front of the record for the longest framing ("\n\n"), which
  // takes the place of the control character and one byte before it.
  static constexpr std::size_t headroom = 2;
  // A framing adds at most "\r\n" after the record.
  static constexpr std::size_t tail_room = 2;

  // Room for `size` bytes and the framing after them; returns where the
  // record starts.
  char* room_for(std::size_t size) {
    if (capacity_ < headroom + size + tail_room) grow(size);
    return start_of_record();
  }
  void grow(std::size_t size);

  // A run of one blank or more. A short one, as between the fields of a
  // row, is stored without a call: two stores of four that may overlap, or
  // single bytes.
  static void put_blanks(char* at, std::size_t count) {
    if (count < 4) {
      at[0] = at[count / 2] = at[count - 1] = ' ';
    } else if (count <= 8) {
      std::memcpy(at, "    ", 4);
      std::memcpy(at + count - 4, "    ", 4);
    } else {
      std::memset(at, ' ', count);
    }
  }
  // A framing's bytes are at most two: copied one by one, without a call.
  static char* put_framing_bytes(char* at, std::string_view bytes) {
    if (!bytes.empty()) at[0] = bytes[0];
    if (bytes.size() > 1) at[1] = bytes[1];
    return at + bytes.size();
  }
  // The text from `text_start` (counted from the buffer's start) to the
  // record's end, with the framing's bytes put before and after it.
  std::string_view frame(std::size_t text_start, const Framing& framing) {
    char* const text = room_for(size_) - headroom + text_start;
    const std::size_t text_size = headroom + size_ - text_start;
    char* const first = text - framing.before.size();
    put_framing_bytes(first, framing.before);
    const char* const end = put_framing_bytes(text + text_size, framing.after);
    return {first, static_cast<std::size_t>(end - first)};
  }

  char* start_of_record() const { return storage_.get() + headroom; }

  std::unique_ptr<char[]> storage_;  // headroom, then the record, then spare room
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

}  // namespace textio
