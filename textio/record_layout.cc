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
}  // namespace

template <typename T>
T LayoutRecords::next_value() {
  if (next_value_ == values_.size()) throw std::invalid_argument("layout has more fields than values");
  const T* value = std::get_if<T>(&values_[next_value_++]);
  if (value == nullptr) throw std::invalid_argument("layout field and value differ in kind");
  return *value;
}

bool LayoutRecords::next(RecordBuffer& record) {
  if (done_) return false;
  record.start();
  while (next_item_ < layout_.size()) {
    const LayoutItem& item = layout_[next_item_++];
    if (const auto* literal = std::get_if<Literal>(&item)) {
      record.write(literal->bytes);
    } else if (const auto* skip = std::get_if<ColumnSkip>(&item)) {
      record.skip(skip->columns);
    } else if (const auto* field = std::get_if<FixedPointField>(&item)) {
      const int width = field->width < 0 ? 0 : field->width;
      edit_fixed_point_into(record.field(static_cast<std::size_t>(width)), next_value<float>(), width, field->decimals);
    } else if (std::holds_alternative<TextField>(item)) {
      record.write(next_value<std::string_view>());
    } else if (std::holds_alternative<RecordBreak>(item)) {
      blank_if_empty(record);
      return true;
    } else if (std::holds_alternative<NoAdvance>(item)) {
      no_advance_ = true;
    }
    static_assert(std::variant_size_v<LayoutItem> == 6, "every kind of layout item is composed above");
  }
  if (next_value_ != values_.size()) throw std::invalid_argument("layout has fewer fields than values");
  // The last record is handed over even when empty, so a layout that ends
  // in a record break yields one more, empty record.
  blank_if_empty(record);
  prompt_ = no_advance_;
  done_ = true;
  return true;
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
