// What a reference in namelist input names, and the walk over its elements as they get values.
#pragma once

#include <span>
#include <string_view>

#include "format/value_editing.h"
#include "listnml/namelist_group.h"
#include "listnml/namelist_lexer.h"

namespace tavrun {

// The reference is given piece by piece. A piece that does not suit what it follows, or reaches
// outside it, is msg::namelist_bad_reference; so no element of the walk lies outside the variable.
class nml_target {
 public:
  explicit nml_target(lub& unit) : unit_(unit) {}

  // ---- The reference

  [[nodiscard]] Status select_variable(ItemList variables, std::string_view name);
  [[nodiscard]] Status select_component(std::string_view name);
  [[nodiscard]] Status select_elements(std::span<const Range> subscripts);
  [[nodiscard]] Status select_substring(const Range& range);

  // The variable or component that was named last, or that the walk has reached.
  const Member& member() const { return top().member; }

  // Whether a component may be named behind what was named last.
  bool has_components() const { return top().named_components.descs != nullptr; }

  // Of the whole reference, before the walk starts.
  bool names_component() const { return depth_ > 1; }
  bool names_scalar() const;

  // ---- The walk

  // Ends the reference, and goes to the first element that is no structure.
  [[nodiscard]] Status start();

  // Gives the current element: a complex one as its real part, a string as its substring.
  // msg::namelist_too_many_values when the walk has passed the last.
  [[nodiscard]] Status element(Value& value) const {
    if (end_ != ok) return end_;
    const for_item_info& storage = member().storage;
    value = {storage.address + top().offset + substring_offset_,
             storage.element_size - substring_cut_, storage.type};
    return ok;
  }

  [[nodiscard]] Status step() { return end_ != ok || top().next_element() ? ok : leave_member(); }

 private:
  // One dimension of the walk over a member.
  struct Wheel {
    size_t index;
    size_t count;
    int64_t stride;  // in bytes
  };

  // A variable, or a component of the level below it.
  struct Level {
    Member member;
    ItemList named_components;  // those of a structure, also where it takes values as its bytes
    ItemList later_members;
    ptrdiff_t offset;  // of the current element from the member's storage
    bool subscripted;
    bool is_section;  // it stands for an array, even if that has just one element
    Wheel wheels[FOR_MAX_ITEM_RANK];

    // Steps in array element order. False, back at the first element, when there is no other.
    bool next_element() {
      for (Wheel& wheel : std::span(wheels, member.storage.rank)) {
        if (++wheel.index < wheel.count) {
          offset += wheel.stride;
          return true;
        }
        offset -= int64_t(wheel.index - 1) * wheel.stride;
        wheel.index = 0;
      }
      return false;
    }

    void keep_to_one_element();
  };

  // A variable of the group, found by its name.
  struct Entry {
    std::string_view name;
    ItemList at;  // the group's list from the variable on
    bool empty_structure;
  };

  // The scratch area holds the group's variables in their order, then a hash table of their
  // positions, counted from 1, then the levels.
  std::span<Entry> index() const {
    return {reinterpret_cast<Entry*>(unit_.scratch_area.data), entries_};
  }
  std::span<uint32_t> slots() const {
    return {reinterpret_cast<uint32_t*>(unit_.scratch_area.data + entries_ * sizeof(Entry)),
            slot_count_};
  }
  std::span<Level> levels() const { return {levels_, depth_}; }
  Level& top() const { return levels().back(); }

  Status push(ItemList members);
  Status push_named(ItemList members, std::string_view name);
  Status index_variables(ItemList variables);
  uint32_t hash(std::string_view name) const;
  uint32_t& slot_of(std::string_view name) const;
  Status descend();
  Status leave_member();
  Status next_named_structure();

  lub& unit_;
  size_t entries_ = 0;
  size_t slot_count_ = 0;
  size_t levels_offset_ = 0;  // where the levels begin, after the index
  Level* levels_ = nullptr;   // there, until the area moves
  bool indexed_ = false;
  Status unindexed_ = ok;  // why the index ends before the group does
  size_t depth_ = 0;
  size_t named_depth_ = 0;  // the levels that the reference names
  size_t substring_offset_ = 0;
  size_t substring_cut_ = 0;  // the characters of an element that lie outside the substring
  bool runs_on_ = false;      // spare values go to the components behind the one that is named
  Status end_ = ok;           // why no more values can be taken
};

}  // namespace tavrun
