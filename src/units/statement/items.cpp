// Decoding the items of a list.
#include "units/statement/items.h"

#include <algorithm>

#include "core/bytes.h"
#include "core/diagnostics.h"

namespace tavrun {
namespace {

constexpr int never_passed_kinds[] = {2, 9};

[[noreturn]] void impossible_descriptor() { internal_error("for_desc_item", __LINE__); }

// A negative length is that of an empty substring or section.
size_t take_length(const uint64_t*& slots) { return std::max<int64_t>(int64_t(*slots++), 0); }
size_t take_short_length(const uint64_t*& slots) { return std::max(int32_t(*slots++), 0); }
char* take_address(const uint64_t*& slots) { return reinterpret_cast<char*>(*slots++); }

// Gives the item `elements` elements of `size` bytes.
Status set_elements(for_item_info& item, size_t elements, size_t size) {
  const bool complex = is_complex_type(item.type);
  if (complex) size = for__dsc_itm_table[item.type];
  item.element_size = size >> complex;
  item.count = size == 0 ? 0 : elements << complex;
  return __builtin_mul_overflow(elements, size, &item.length) ? Status{msg::invalid_argument} : ok;
}

void decode_block(const uint64_t*& slots, for_item_info& item) {
  const size_t type_size = for__dsc_itm_table[item.type];
  item.length = take_length(slots);
  item.address = take_address(slots);
  item.element_size = type_size == 0 || item.kind == FOR_PASS_STRING ? item.length : type_size;
  if (item.kind == FOR_PASS_SIZED_BLOCK) item.element_size = take_short_length(slots);
  if (is_complex_type(item.type)) item.element_size = type_size / 2;
  const bool one_value = item.kind == FOR_PASS_STRING && !is_complex_type(item.type);
  item.count = one_value ? 1 : item.element_size == 0 ? 0 : item.length / item.element_size;
}

Status decode_array(const uint64_t*& slots, for_item_info& item) {
  const auto rank = int32_t(*slots++);
  if (rank < 0 || rank > FOR_MAX_ITEM_RANK) return msg::invalid_argument;
  item.rank = uint8_t(rank);
  item.address = take_address(slots);
  const size_t size = item.kind == FOR_PASS_SIZED_ARRAY
                          ? take_short_length(slots)
                          : std::max<size_t>(for__dsc_itm_table[item.type], 1);
  item.dims = reinterpret_cast<const Dimension*>(slots);
  slots += rank * sizeof(Dimension) / sizeof *slots;

  size_t elements = 1;
  for (const Dimension& dimension : std::span(item.dims, item.rank)) {
    if (__builtin_mul_overflow(elements, dimension.extent(), &elements)) {
      return msg::invalid_argument;
    }
  }
  return set_elements(item, elements, size);
}

}  // namespace

Status store_by_type(void* variable, int type, int64_t value) {
  if (!is_integer_or_logical_type(type)) return msg::invalid_argument;
  store_integer(variable, for__dsc_itm_table[type], value);
  return ok;
}

Status decode_item(for_item_desc desc, const uint64_t*& slots, for_item_info& item) {
  if (desc.type >= FOR_TYPE_COUNT) return msg::invalid_argument;
  item = {nullptr, 0, 0, 0, nullptr, 0, desc.type, desc.kind};
  if (item.is_marker() || desc.type == FOR_NML_COMPONENTS_END) return ok;
  if (desc.type == FOR_NML_COMPONENTS_BEGIN) {
    item.length = *slots++;
    item.element_size = take_short_length(slots);
    return ok;
  }

  const size_t size = for__dsc_itm_table[desc.type];
  if (size == 0 && desc.type != FOR_TYPE_CHARACTER && desc.type != FOR_TYPE_NAMELIST_GROUP) {
    impossible_descriptor();
  }
  switch (desc.kind) {
    case FOR_PASS_VALUE:
      item.address = reinterpret_cast<char*>(uintptr_t(slots));
      slots += (size + sizeof *slots - 1) / sizeof *slots;
      return set_elements(item, 1, size);
    case FOR_PASS_ADDRESS:
    case FOR_PASS_REFERENCE: item.address = take_address(slots); return set_elements(item, 1, size);
    case FOR_PASS_STRING:
    case FOR_PASS_BLOCK:
    case FOR_PASS_SIZED_BLOCK: decode_block(slots, item); return ok;
    case FOR_PASS_ARRAY:
    case FOR_PASS_SIZED_ARRAY: return decode_array(slots, item);
    case never_passed_kinds[0]:
    case never_passed_kinds[1]: impossible_descriptor();
    default: return msg::invalid_argument;
  }
}

Status for__key_desc_ret_item(KeyedList& list, for_item_info& item, int& code) {
  const for_key_desc key = *list.keys++;
  code = key.code;
  if (Status s = decode_item(key.item, list.slots, item)) return s;
  return code >= FOR_KEY_ACCESS && code <= FOR_KEY_NEWUNIT ? ok : msg::invalid_argument;
}

ItemList without_empty_items(ItemList list) {
  for (ItemList rest = list; !rest.at_marker(); list = rest) {
    for_item_info item;
    if (for__desc_ret_item(rest, item) != ok) break;
    if (item.kind < FOR_PASS_BLOCK || item.kind > FOR_PASS_SIZED_ARRAY || item.length != 0) break;
  }
  return list;
}

void RunWalk::find_runs(const for_item_info& item) {
  const Dimension* const end = item.dims + item.rank;
  run_length_ = item.element_size << is_complex_type(item.type);
  for (dims_ = item.dims; dims_ != end; ++dims_) {
    if (dims_->stride != int64_t(run_length_) && dims_->extent() != 1) break;
    run_length_ *= dims_->extent();
  }
  runs_left_ = item.length / run_length_;
  std::fill_n(index_, end - dims_, 0);
}

}  // namespace tavrun
