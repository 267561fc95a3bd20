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
  const std::size_t needed = headroom + size + tail_room;
  const std::size_t capacity = std::max({needed, 2 * capacity_, initial_room});
  auto storage = std::make_unique<char[]>(capacity);
  if (capacity_ > 0) std::memcpy(storage.get(), storage_.get(), capacity_);
  storage_ = std::move(storage);
  capacity_ = capacity;
}

}  // namespace textio
