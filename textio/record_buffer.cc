#include "textio/record_buffer.h"

#include <algorithm>
#include <cstring>

#include "textio/fixed_point_field.h"

namespace textio {

namespace {
// Enough for every record of the table and the dialog; a longer one grows
// the buffer.
constexpr std::size_t initial_room = 256;
// A framing adds at most "\r\n" after the record.
constexpr std::size_t tail_room = 2;
}  // namespace

void RecordBuffer::start() { size_ = position_ = 0; }

void RecordBuffer::reserve_record(std::size_t size) {
  const std::size_t needed = headroom + size + tail_room + kFieldSpareBytes;
  if (storage_.size() < needed) storage_.resize(std::max({needed, 2 * storage_.size(), initial_room}), ' ');
}

void RecordBuffer::write(std::string_view bytes) {
  const std::size_t end = position_ + bytes.size();
  reserve_record(end);
  char* record = storage_.data() + headroom;
  if (position_ > size_) std::memset(record + size_, ' ', position_ - size_);
  std::memcpy(record + position_, bytes.data(), bytes.size());
  position_ = end;
  if (size_ < end) size_ = end;
}

char* RecordBuffer::field(std::size_t width) {
  const std::size_t start = position_;
  reserve_record(start + width);
  char* record = storage_.data() + headroom;
  if (start > size_) std::memset(record + size_, ' ', start - size_);
  position_ = start + width;
  if (size_ < position_) size_ = position_;
  return record + start;
}

void RecordBuffer::skip(int columns) {
  if (columns > 0) position_ += static_cast<std::size_t>(columns);
}

std::string_view RecordBuffer::frame(std::size_t text_start, const Framing& framing) {
  char* const text = storage_.data() + text_start;
  const std::size_t text_size = headroom + size_ - text_start;
  std::memcpy(text - framing.before.size(), framing.before.data(), framing.before.size());
  std::memcpy(text + text_size, framing.after.data(), framing.after.size());
  return {text - framing.before.size(), framing.before.size() + text_size + framing.after.size()};
}

std::string_view RecordBuffer::framed_control(LineSpacing& spacing, bool prompt) {
  const std::string_view whole = record();
  const Framing framing = control_framing(spacing, framing_control(whole, prompt));
  return frame(whole.empty() ? headroom : headroom + 1, framing);
}

std::string_view RecordBuffer::framed_plain(LineSpacing& spacing) {
  if (size_ == 0) write(" ");
  return frame(headroom, plain_framing(spacing));
}

}  // namespace textio
