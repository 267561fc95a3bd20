#include "textio/gathered_records.h"

#include <cstring>
#include <new>

namespace textio {

bool GatheredRecords::allocate() {
  storage_.reset(new (std::nothrow) char[capacity]);
  return storage_ != nullptr;
}

std::size_t GatheredRecords::whole_lines_size() const {
  const std::size_t last_line_end = bytes().rfind('\n');
  return last_line_end == std::string_view::npos ? 0 : last_line_end + 1;
}

void GatheredRecords::forget_first(std::size_t size) {
  std::memmove(storage_.get(), storage_.get() + size, size_ - size);
  size_ -= size;
}

}  // namespace textio
