#include "textio/record_layout.h"

#include <stdexcept>
#include <type_traits>

#include "textio/fixed_point_field.h"

namespace textio {

namespace {
// A record to which nothing was written is one blank, wherever a skip left
// the position.
void blank_if_empty(RecordBuffer& record) {
  if (record.record().empty()) compose_blank_line(record);
}

// The place of a kind of item among the alternatives of LayoutItem.
template <typename T, typename Variant>
struct AlternativeIndex;
template <typename T, typename... Kinds>
struct AlternativeIndex<T, std::variant<Kinds...>> {
  static constexpr std::size_t value = [] {
    std::size_t index = 0;
    (void)((std::is_same_v<T, Kinds> ? false : (++index, true)) && ...);
    return index;
  }();
};
template <typename T>
constexpr std::size_t kind_of = AlternativeIndex<T, LayoutItem>::value;

// The values of a statement, taken in order by its fields.
class ValueCursor {
 public:
  ValueCursor(std::span<const LayoutValue> values, std::size_t next)
      : next_(values.data() + next), end_(values.data() + values.size()) {}

  template <typename T>
  T take() {
    if (next_ == end_) throw std::invalid_argument("layout has more fields than values");
    const T* value = std::get_if<T>(next_++);
    if (value == nullptr) throw std::invalid_argument("layout field and value differ in kind");
    return *value;
  }
  bool at_end() const { return next_ == end_; }
  std::size_t taken(std::span<const LayoutValue> values) const {
    return static_cast<std::size_t>(next_ - values.data());
  }

 private:
  const LayoutValue* next_;
  const LayoutValue* end_;
};
}  // namespace

bool LayoutRecords::next(RecordBuffer& record) {
  if (done_) return false;
  record.start();
  // The walk keeps its place in locals, which the calls it makes cannot
  // change, and stores it back when it hands the record over.
  const LayoutItem* item = layout_.data() + next_item_;
  const LayoutItem* const items_end = layout_.data() + layout_.size();
  ValueCursor values(values_, next_value_);
  const auto keep_place = [&] {
    next_item_ = static_cast<std::size_t>(item - layout_.data());
    next_value_ = values.taken(values_);
  };
  // One switch on the kind of item.
  static_assert(std::variant_size_v<LayoutItem> == 6, "every kind of layout item is composed below");
  for (; item != items_end; ++item) {
    switch (item->index()) {
      case kind_of<Literal>: record.write(std::get_if<Literal>(item)->bytes); break;
      case kind_of<ColumnSkip>: record.skip(std::get_if<ColumnSkip>(item)->columns); break;
      case kind_of<FixedPointField>: {
        const FixedPointField& field = *std::get_if<FixedPointField>(item);
        edit_fixed_point_field(record, values.take<float>(), field.width, field.decimals);
        break;
      }
      case kind_of<TextField>: record.write(values.take<std::string_view>()); break;
      case kind_of<RecordBreak>:
        ++item;
        keep_place();
        blank_if_empty(record);
        return true;
      case kind_of<NoAdvance>: no_advance_ = true; break;
    }
  }
  keep_place();
  if (!values.at_end()) throw std::invalid_argument("layout has fewer fields than values");
  // The last record is handed over even when empty, so a layout that ends
  // in a record break yields one more, empty record.
  blank_if_empty(record);
  prompt_ = no_advance_;
  done_ = true;
  return true;
}

void FieldRowLayout::compose(RecordBuffer& record, std::span<const float> values) const {
  if (values.size() != count_) throw std::invalid_argument("a field row takes one value per field");
  record.start();
  if (size_ == 0) return compose_blank_line(record);
  edit_fixed_point_row(record, {fields_, count_}, values, size_);
}

void compose_list_form(RecordBuffer& record, std::string_view text) {
  record.start();
  record.write(" ");
  record.write(text);
}

void compose_blank_line(RecordBuffer& record) {
  record.start();
  record.write(" ");
}

}  // namespace textio
