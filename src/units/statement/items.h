// Decoding the items of a list, and walking the values of one item.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/status.h"
#include "tavrun/items.h"

namespace tavrun {

constexpr bool is_integer_type(int type) {
  return type >= FOR_TYPE_INTEGER1 && type <= FOR_TYPE_UNSIGNED8;
}
constexpr bool is_logical_type(int type) {
  return type >= FOR_TYPE_LOGICAL && type <= FOR_TYPE_LOGICAL8;
}
constexpr bool is_integer_or_logical_type(int type) {
  return type >= FOR_TYPE_INTEGER1 && type <= FOR_TYPE_LOGICAL8;
}
constexpr bool is_real_or_complex_type(int type) {
  return type >= FOR_TYPE_REAL_VAX_F && type <= FOR_TYPE_COMPLEX16;
}
constexpr bool is_complex_type(int type) {
  return (type >= FOR_TYPE_COMPLEX && type <= FOR_TYPE_COMPLEX8) || type == FOR_TYPE_COMPLEX16;
}

// The bytes of one value of each numeric or logical type; 0 for every other code.
inline constexpr auto for__dsc_itm_table = [] {
  std::array<uint8_t, FOR_TYPE_COUNT> sizes = {};
  auto set = [&](uint8_t size, std::initializer_list<for_data_type> types) {
    for (for_data_type type : types) sizes[type] = size;
  };
  set(1, {FOR_TYPE_INTEGER1, FOR_TYPE_UNSIGNED1, FOR_TYPE_LOGICAL1});
  set(2, {FOR_TYPE_INTEGER2, FOR_TYPE_UNSIGNED2, FOR_TYPE_LOGICAL2});
  set(4, {FOR_TYPE_INTEGER4, FOR_TYPE_UNSIGNED4, FOR_TYPE_LOGICAL, FOR_TYPE_LOGICAL4,
          FOR_TYPE_REAL4, FOR_TYPE_REAL_VAX_F});
  set(8, {FOR_TYPE_INTEGER8, FOR_TYPE_UNSIGNED8, FOR_TYPE_LOGICAL8, FOR_TYPE_REAL8,
          FOR_TYPE_REAL_VAX_D, FOR_TYPE_REAL_VAX_G, FOR_TYPE_COMPLEX, FOR_TYPE_COMPLEX4,
          FOR_TYPE_COMPLEX_VAX_F});
  set(16, {FOR_TYPE_REAL16, FOR_TYPE_DOUBLE_COMPLEX, FOR_TYPE_COMPLEX8, FOR_TYPE_COMPLEX_VAX_D,
           FOR_TYPE_COMPLEX_VAX_G});
  set(32, {FOR_TYPE_COMPLEX16});
  return sizes;
}();

// The bytes of one value of `type`: 0 for any code that is not a numeric or logical type.
constexpr size_t value_size_of(uint8_t type) {
  return type < FOR_TYPE_COUNT ? for__dsc_itm_table[type] : 0;
}

// Stores `value`, cut to the width of `type`. msg::invalid_argument unless the type is an integer
// or a logical one.
[[nodiscard]] Status store_by_type(void* variable, int type, int64_t value);

// One dimension of an array item, as it lies in the slots.
struct __attribute__((may_alias)) Dimension {
  int64_t lower;
  int64_t upper;
  int64_t stride;  // in bytes

  size_t extent() const { return upper < lower ? 0 : uint64_t(upper) - uint64_t(lower) + 1; }
};

// One decoded item. The two parts of a complex element count as two values.
struct for_item_info {
  char* address;
  size_t length;        // of all its values together, in bytes
  size_t element_size;  // of one value
  size_t count;         // of its values; a CHARACTER scalar of no length is still one
  const Dimension* dims;
  uint8_t rank;  // 0 unless it is passed as an array
  uint8_t type;  // for_data_type
  uint8_t kind;  // for_passing_kind

  bool is_marker() const { return type == FOR_TYPE_END_OF_LIST || type == FOR_TYPE_MORE_ITEMS; }
  std::string_view text() const { return {address, length}; }
};

// The part of a list that has not been taken yet.
struct ItemList {
  const for_item_desc* descs;
  const uint64_t* slots;

  bool at_end() const { return descs->type == FOR_TYPE_END_OF_LIST; }
  bool at_pause() const { return descs->type == FOR_TYPE_MORE_ITEMS; }
  bool at_marker() const { return at_end() || at_pause(); }
};

struct KeyedList {
  const for_key_desc* keys;  // null for a statement without one
  const uint64_t* slots;

  bool at_end() const { return keys == nullptr || keys->item.type == FOR_TYPE_END_OF_LIST; }
};

// Decodes any item and steps over its slots; for__desc_ret_item has the common case inline.
[[nodiscard]] Status decode_item(for_item_desc desc, const uint64_t*& slots, for_item_info& item);

// Takes the next item off `list`. A marker is decoded, with no values, but stays on the list.
// FOR_NML_COMPONENTS_BEGIN gives its count of descriptors as `element_size`.
[[nodiscard]] inline Status for__desc_ret_item(ItemList& list, for_item_info& item) {
  const for_item_desc desc = *list.descs;
  const size_t size = value_size_of(desc.type);
  const bool by_value = desc.kind == FOR_PASS_VALUE;
  if (size != 0 && (by_value || desc.kind == FOR_PASS_ADDRESS)) [[likely]] {
    const bool complex = is_complex_type(desc.type);
    auto* address = reinterpret_cast<char*>(by_value ? uintptr_t(list.slots) : *list.slots);
    item = {address, size, size >> complex, size_t{1} << complex, nullptr, 0, desc.type, desc.kind};
    list.slots += by_value ? (size + sizeof(uint64_t) - 1) / sizeof(uint64_t) : 1;
    ++list.descs;
    return ok;
  }
  if (desc.type == FOR_TYPE_CHARACTER && desc.kind == FOR_PASS_STRING) {
    const auto length = size_t(std::max<int64_t>(int64_t(list.slots[0]), 0));
    item = {reinterpret_cast<char*>(list.slots[1]),
            length,
            length,
            1,
            nullptr,
            0,
            desc.type,
            desc.kind};
    list.slots += 2;
    ++list.descs;
    return ok;
  }
  const Status status = decode_item(desc, list.slots, item);
  if (status == ok && !item.is_marker()) ++list.descs;
  return status;
}

// Takes the next specifier off a list that is not at its end.
[[nodiscard]] Status for__key_desc_ret_item(KeyedList& list, for_item_info& item, int& code);

// Steps over the blocks and arrays without any bytes at the front of `list`, so that the caller
// sees whether another value comes before the list ends or pauses.
ItemList without_empty_items(ItemList list);

// Hands out an item's bytes in array element order, as the longest runs that lie together.
class RunWalk {
 public:
  RunWalk() = default;
  explicit RunWalk(const for_item_info& item) { start(item); }

  void start(const for_item_info& item) {
    address_ = item.address;
    run_length_ = item.length;
    runs_left_ = item.length != 0;
    if (item.rank != 0 && item.length != 0) find_runs(item);
  }

  bool done() const { return runs_left_ == 0; }

  std::span<char> next() {
    const std::span<char> run(address_, run_length_);
    if (--runs_left_ != 0) for__lower_bound_index();
    return run;
  }

 private:
  void find_runs(const for_item_info& item);

  // Steps to the next run like an odometer whose first wheel turns fastest.
  void for__lower_bound_index() {
    for (size_t d = 0;; ++d) {
      if (++index_[d] < dims_[d].extent()) {
        address_ += dims_[d].stride;
        return;
      }
      address_ -= int64_t(index_[d] - 1) * dims_[d].stride;
      index_[d] = 0;
    }
  }

  char* address_;
  size_t run_length_;
  size_t runs_left_;
  const Dimension* dims_;  // those that a run does not span
  size_t index_[FOR_MAX_ITEM_RANK];
};

// Hands out the addresses of an item's values, one by one.
class ValueWalk {
 public:
  ValueWalk() {}  // NOLINT(modernize-use-equals-default): leaves the walk's index unwritten
  explicit ValueWalk(const for_item_info& item) { start(item); }

  void start(const for_item_info& item) {
    left_ = item.count;
    size_ = item.element_size;
    next_ = item.address;
    run_end_ = nullptr;
    if (item.rank != 0 && item.count != 0) {
      runs_.start(item);
      run_end_ = next_;
    }
  }

  size_t left() const { return left_; }

  char* next() {
    if (next_ == run_end_ && run_end_ != nullptr) {
      const std::span<char> run = runs_.next();
      next_ = run.data();
      run_end_ = next_ + run.size();
    }
    char* value = next_;
    next_ += size_;
    --left_;
    return value;
  }

 private:
  size_t left_ = 0;
  size_t size_ = 0;
  char* next_ = nullptr;
  char* run_end_ = nullptr;  // null for an item that is not an array
  RunWalk runs_;
};

}  // namespace tavrun
