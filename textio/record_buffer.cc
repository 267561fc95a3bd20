#include "textio/record_buffer.h"

#include <algorithm>
#include <cstring>

namespace textio {

namespace {
// Enough for every record of the table and the dialog; a longer one grows
// the buffer.
constexpr std::size_t initial_room = 256;
}  // namespace

void RecordBuffer::grow(std::size_t size) {
  const std::size_t needed = headroom + size + tail_room + kFieldSpareBytes;
  const std::size_t capacity = std::max({needed, 2 * capacity_, initial_room});
  auto storage = std::make_unique<char[]>(capacity);
  if (capacity_ > 0) std::memcpy(storage.get(), storage_.get(), capacity_);
  storage_ = std::move(storage);
  capacity_ = capacity;
}

namespace {
// A framing's bytes are at most two: copied one by one, without a call.
char* put_framing_bytes(char* at, std::string_view bytes) {
  if (!bytes.empty()) at[0] = bytes[0];
  if (bytes.size() > 1) at[1] = bytes[1];
  return at + bytes.size();
}
}  // namespace

std::string_view RecordBuffer::frame(std::size_t text_start, const Framing& framing) {
  char* const text = room_for(size_) - headroom + text_start;
  const std::size_t text_size = headroom + size_ - text_start;
  char* const first = text - framing.before.size();
  put_framing_bytes(first, framing.before);
  const char* const end = put_framing_bytes(text + text_size, framing.after);
  return {first, static_cast<std::size_t>(end - first)};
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
