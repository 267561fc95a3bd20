#include "textio/gathered_records.h"

#include <cstring>

namespace textio {

void GatheredRecords::add(std::string_view record) {
  if (!storage_) storage_ = std::make_unique_for_overwrite<char[]>(capacity);
  if (!record.empty()) std::memcpy(storage_.get() + size_, record.data(), record.size());
  size_ += record.size();
}

}  // namespace textio
