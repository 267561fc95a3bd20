/*
 * Packs records end to end into storage that clear() keeps for reuse.
 */
#include "textio/gathered_records.h"

#include <cstring>
#include <new>

namespace textio {

bool GatheredRecords::add(std::string_view record) {
  if (!storage_) storage_.reset(new (std::nothrow) char[capacity]);
  if (!storage_) return false;
  // An empty view's data may be null.
  if (!record.empty()) std::memcpy(storage_.get() + size_, record.data(), record.size());
  size_ += record.size();
  return true;
}

}  // namespace textio
