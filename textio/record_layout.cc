#include "textio/record_layout.h"

#include <cstddef>
#include <stdexcept>
#include <type_traits>

#include "textio/fixed_point_field.h"

namespace textio {
namespace {

// The record being composed: bytes up to the furthest position written, and
// the current position, which may lie beyond them after a column skip.
class RecordBuffer {
 public:
  /// Writes `bytes` at the current position and advances past them; passed-over
  /// positions in front of them become blanks.
  void write(std::string_view bytes) {
    if (bytes_.size() < position_ + bytes.size()) bytes_.resize(position_ + bytes.size(), ' ');
    bytes_.replace(position_, bytes.size(), bytes);
    position_ += bytes.size();
  }
  /// Advances the position without writing.
  void skip(int columns) {
    if (columns > 0) position_ += static_cast<std::size_t>(columns);
  }
  /// The finished record; an empty one is its blank control character.
  ComposedRecord finish(bool prompt) {
    ComposedRecord record{bytes_.empty() ? std::string(" ") : std::move(bytes_), prompt};
    bytes_.clear();
    position_ = 0;
    return record;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// Hands out the values in order, checking their number and kind.
class ValueCursor {
 public:
  explicit ValueCursor(std::span<const LayoutValue> values) : values_(values) {}

  template <typename T>
  T next() {
    if (next_ == values_.size()) throw std::invalid_argument("layout has more fields than values");
    const T* value = std::get_if<T>(&values_[next_++]);
    if (value == nullptr) throw std::invalid_argument("layout field and value differ in kind");
    return *value;
  }
  void expect_all_taken() const {
    if (next_ != values_.size()) throw std::invalid_argument("layout has fewer fields than values");
  }

 private:
  std::span<const LayoutValue> values_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<ComposedRecord> compose_with_layout(Layout layout, std::span<const LayoutValue> values) {
  std::vector<ComposedRecord> records;
  RecordBuffer buffer;
  ValueCursor cursor(values);
  bool no_advance = false;

  for (const LayoutItem& item : layout) {
    std::visit(
        [&](const auto& it) {
          using Item = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<Item, Literal>) {
            buffer.write(it.bytes);
          } else if constexpr (std::is_same_v<Item, ColumnSkip>) {
            buffer.skip(it.columns);
          } else if constexpr (std::is_same_v<Item, FixedPointField>) {
            buffer.write(edit_fixed_point(cursor.next<float>(), it.width, it.decimals));
          } else if constexpr (std::is_same_v<Item, TextField>) {
            buffer.write(cursor.next<std::string_view>());
          } else if constexpr (std::is_same_v<Item, RecordBreak>) {
            records.push_back(buffer.finish(false));
          } else {
            static_assert(std::is_same_v<Item, NoAdvance>);
            no_advance = true;
          }
        },
        item);
  }
  cursor.expect_all_taken();
  // The last record is handed over even when empty, so a layout that ends
  // in a record break yields one more, empty record.
  records.push_back(buffer.finish(no_advance));
  return records;
}

ComposedRecord compose_list_form(std::string_view text) {
  ComposedRecord record{std::string(" "), false};
  record.bytes += text;
  return record;
}

ComposedRecord compose_blank_line() { return ComposedRecord{std::string(" "), false}; }

}  // namespace textio
