// The values that one call of a formatted statement brings, in the order in which they are edited.
#pragma once

#include "format/value_editing.h"
#include "units/statement/frame.h"

namespace tavrun {

class DataList {
 public:
  explicit DataList(ItemList items) : items_{items.descs, items.slots} {}

  // `paused` or `list_ended` at a marker; ok before a value or an item, even one without values.
  Status outlook() const { return outlook_of(items_); }

  // The same, but ok only if a value does come.
  Status outlook_past_empty_items() const {
    return outlook() == ok && values_.left() == 0 ? outlook_of(without_empty_items(items_))
                                                  : outlook();
  }

  // Takes the next value, or answers why there is none. A caller that expects mostly scalars says
  // so: it takes each as its one value, without a walk to start.
  template <bool expects_scalars = false>
  [[nodiscard]] Status take(Value& value) {
    if (expects_scalars && values_.left() == 0) {
      // A numeric or logical scalar by address needs no item: item_ keeps the one before, which
      // had a value, as ends_in_empty_block() needs.
      const for_item_desc desc = *items_.descs;
      const size_t size = value_size_of(desc.type);
      if (desc.kind == FOR_PASS_ADDRESS && size != 0 && !is_complex_type(desc.type)) [[likely]] {
        value = {reinterpret_cast<char*>(*items_.slots), size, desc.type};
        ++items_.descs;
        ++items_.slots;
        return ok;
      }
    }
    while (values_.left() == 0) {
      if (Status s = outlook()) return s;
      if (Status s = for__desc_ret_item(items_, item_)) return s;
      met_empty_item_ |= item_.count == 0;
      if (expects_scalars && item_.count == 1 && item_.rank == 0) [[likely]] {
        value = {item_.address, item_.element_size, item_.type};
        return ok;
      }
      values_.start(item_);
    }
    value = {values_.next(), item_.element_size, item_.type};
    return ok;
  }

  // The address of the next value if it is of `type`, the type of the value taken last, and comes
  // from the same array or from a scalar passed by address: the values that lists hold most. Null,
  // with nothing taken, for any other and at a marker. A scalar is not decoded into item_, which
  // keeps the item of the value before: that one had a value too, as ends_in_empty_block() needs.
  const char* take_address_of(uint8_t type) {
    if (values_.left() != 0) return item_.type == type ? values_.next() : nullptr;
    const for_item_desc desc = *items_.descs;
    if (desc.type != type || desc.kind != FOR_PASS_ADDRESS) return nullptr;
    ++items_.descs;
    return reinterpret_cast<const char*>(*items_.slots++);
  }

  bool met_empty_item() const { return met_empty_item_; }

  // Whether the last item taken was a block of adjacent values, and had none.
  bool ends_in_empty_block() const {
    return met_empty_item_ && item_.count == 0 &&
           (item_.kind == FOR_PASS_BLOCK || item_.kind == FOR_PASS_SIZED_BLOCK);
  }

 private:
  Status outlook_of(ItemList items) const {
    if (values_.left() != 0) return ok;
    return items.at_end() ? list_ended : items.at_pause() ? paused : ok;
  }

  ItemList items_;
  for_item_info item_ = {};
  bool met_empty_item_ = false;
  ValueWalk values_;
};

}  // namespace tavrun
