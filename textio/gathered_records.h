// The records that a gathering connection holds back, so that many of them
// go out in one large write. The buffer holds whole records only, so that
// every write of it ends at a record's end; it is allocated once, at its
// first record, and never grows.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace textio {

class GatheredRecords {
 public:
  /// The most a write of gathered records holds.
  static constexpr std::size_t capacity = 64 * 1024;

  /// Allocates nothing until the first record.
  GatheredRecords() = default;
  GatheredRecords(const GatheredRecords&) = delete;
  GatheredRecords& operator=(const GatheredRecords&) = delete;

  /// True when no record is held back.
  bool empty() const { return size_ == 0; }
  /// The records held back, in the order they were added.
  std::string_view bytes() const { return {storage_.get(), size_}; }
  /// How many of the bytes held end where a line ends, after their last
  /// LF; 0 when they hold no LF.
  std::size_t whole_lines_size() const;
  /// Forgets the first `size` bytes held (written), keeping the rest.
  void forget_first(std::size_t size);
  /// True when `size` more bytes fit behind the records held, with no more
  /// than `limit` (at most `capacity`) held in all.
  bool fits(std::size_t size, std::size_t limit) const { return size <= limit - size_; }
  /// Adds a record behind the others; it must fit within `capacity`. False
  /// when the buffer could not be allocated (a small address-space limit):
  /// nothing is held then, and the record is the caller's to write.
  bool add(std::string_view record) {
    if (!storage_ && !allocate()) return false;
    if (!record.empty()) std::memcpy(storage_.get() + size_, record.data(), record.size());
    size_ += record.size();
    return true;
  }
  /// Forgets the records held: written, or dropped at the end of the run.
  void clear() { size_ = 0; }

 private:
  // Allocates the buffer at the first record; false without memory for it.
  bool allocate();

  std::unique_ptr<char[]> storage_;
  std::size_t size_ = 0;
};

}  // namespace textio
