// The variables of a namelist group and their components, as compiled code lists them.
#pragma once

#include <algorithm>
#include <string_view>

#include "units/lub.h"

namespace tavrun {

// A variable of a group, or a component of a structure.
struct Member {
  std::string_view name;
  for_item_info storage;  // of a component: within the first structure of the variable
  ItemList components;    // null unless it is of a derived type

  bool is_structure() const { return components.descs != nullptr; }
  bool is_array() const { return storage.rank != 0; }
  bool has_no_bytes() const { return storage.length == 0 || storage.element_size == 0; }

  // A string of no length is an element, though it has no bytes.
  bool has_no_elements() const {
    if (storage.type != FOR_TYPE_CHARACTER || storage.element_size != 0) return storage.count == 0;
    return std::any_of(storage.dims, storage.dims + storage.rank,
                       [](const Dimension& dimension) { return dimension.extent() == 0; });
  }

  // The two parts of a complex element count as one here.
  size_t element_size() const { return storage.element_size << is_complex_type(storage.type); }
};

inline bool has_members(ItemList list) {
  return !list.at_marker() && list.descs->type != FOR_NML_COMPONENTS_END;
}

// Each takes what it decodes off the front of `list`; a member goes with all of its components.
[[nodiscard]] Status take_name(ItemList& list, std::string_view& name);
[[nodiscard]] Status take_member(ItemList& list, Member& member);

// Whether a name in the input is the one that the program declared.
bool is_same_name(const lub& unit, std::string_view given, std::string_view declared);

}  // namespace tavrun
