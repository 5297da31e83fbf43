// The target of an assignment in namelist input. Its levels lie in the unit's scratch area.
#include "listnml/namelist_target.h"

#include <algorithm>
#include <bit>

#include "core/text.h"

namespace tavrun {

void nml_target::Level::keep_to_one_element() {
  if (!is_section) std::fill_n(wheels, member.storage.rank, Wheel{0, 1, 0});
}

// Opens a level at the first element of the first of `members`.
Status nml_target::push(ItemList members) {
  const ptrdiff_t offset = depth_ != 0 ? top().offset : 0;
  if (Status s = unit_.scratch_area.reserve(levels_offset_ + (depth_ + 1) * sizeof(Level))) {
    return s;
  }
  levels_ = reinterpret_cast<Level*>(unit_.scratch_area.data + levels_offset_);
  ++depth_;
  Level& level = top();
  if (Status s = take_member(members, level.member)) return s;
  // Outside the standard style a structure takes its values as the string of its bytes; but its
  // components may be named, as WRITE names them.
  level.named_components = level.member.components;
  if (!unit_.options.std_style) level.member.components = {};
  level.later_members = members;
  level.offset = offset;
  level.subscripted = false;
  level.is_section = level.member.is_array();
  const for_item_info& storage = level.member.storage;
  std::transform(storage.dims, storage.dims + storage.rank, level.wheels, [](const Dimension& d) {
    return Wheel{0, d.extent(), d.stride};
  });
  substring_offset_ = substring_cut_ = 0;
  return ok;
}

Status nml_target::push_named(ItemList members, std::string_view name) {
  for (ItemList rest = members; has_members(rest); members = rest) {
    Member candidate;
    if (Status s = take_member(rest, candidate)) return s;
    if (!is_same_name(unit_, name, candidate.name)) continue;
    if (candidate.is_structure() && candidate.has_no_bytes()) break;
    return push(members);
  }
  return msg::namelist_bad_reference;
}

// A hash of the name that is the same for all the names that is_same_name takes for it.
uint32_t nml_target::hash(std::string_view name) const {
  const bool keep_case = unit_.has_flag(FOR_IO_NML_KEEP_CASE);
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ uint8_t(keep_case ? c : to_upper(c))) * 16777619u;
  return hash;
}

// The slot of the table where `name` is, or the empty one where it would go.
uint32_t& nml_target::slot_of(std::string_view name) const {
  const std::span<uint32_t> table = slots();
  const std::span<Entry> entries = index();
  for (size_t at = hash(name);; ++at) {
    uint32_t& slot = table[at & (table.size() - 1)];
    if (slot == 0 || is_same_name(unit_, name, entries[slot - 1].name)) return slot;
  }
}

// A statement may name each of a group's variables, so it finds them in a hash table that it
// builds once, and a name costs the same in a group of any size. Of variables of one name, the
// table keeps the first, which a walk through the group would find. A member that cannot be
// decoded ends the table, and a name that is not found before it meets that failure.
Status nml_target::index_variables(ItemList variables) {
  indexed_ = true;
  size_t count = 0;
  for (ItemList rest = variables; has_members(rest); ++count) {
    Member member;
    if ((unindexed_ = take_member(rest, member)) != ok) break;
  }
  entries_ = count;
  slot_count_ = std::bit_ceil(2 * count + 1);
  const size_t index_end = entries_ * sizeof(Entry) + slot_count_ * sizeof(uint32_t);
  levels_offset_ = (index_end + alignof(Level) - 1) / alignof(Level) * alignof(Level);
  if (Status s = unit_.scratch_area.reserve(levels_offset_ + sizeof(Level))) return s;
  std::ranges::fill(slots(), 0);
  ItemList rest = variables;
  for (uint32_t position = 1; position <= count; ++position) {
    const ItemList at = rest;
    Member member;
    (void)take_member(rest, member);  // as it did above
    index()[position - 1] = {member.name, at, member.is_structure() && member.has_no_bytes()};
    if (uint32_t& slot = slot_of(member.name); slot == 0) slot = position;
  }
  return ok;
}

Status nml_target::select_variable(ItemList variables, std::string_view name) {
  depth_ = 0;
  if (!indexed_) {
    if (Status s = index_variables(variables)) return s;
  }
  const uint32_t slot = slot_of(name);
  if (slot == 0) return unindexed_ != ok ? unindexed_ : Status{msg::namelist_bad_reference};
  const Entry& found = index()[slot - 1];
  if (found.empty_structure) return msg::namelist_bad_reference;
  return push(found.at);
}

Status nml_target::select_component(std::string_view name) {
  return push_named(top().named_components, name);
}

// Subscripts without a colon only say where the walk starts. The far bound of a section of a plain
// array may lie beyond the array's.
Status nml_target::select_elements(std::span<const Range> subscripts) {
  Level& level = top();
  if (subscripts.size() != level.member.storage.rank) return msg::namelist_bad_reference;
  const bool plain = depth_ == 1 && !level.member.is_structure();
  level.subscripted = true;
  level.is_section = std::ranges::any_of(subscripts, &Range::has_colon);

  for (size_t d = 0; d < subscripts.size(); ++d) {
    const auto [lower, upper, stride] = level.member.storage.dims[d];
    const int64_t step = subscripts[d].step;
    const int64_t first = subscripts[d].first.value_or(lower);
    const int64_t last = subscripts[d].last.value_or(upper);
    const bool inside =
        first >= lower && first <= upper && last >= lower && (plain || last <= upper);
    if (!inside || (step > 0 ? last < first : last > first)) return msg::namelist_bad_reference;

    level.offset += (first - lower) * stride;
    if (level.is_section) {
      const int64_t steps = (std::min(last, upper) - first) / step;
      level.wheels[d] = {0, size_t(steps) + 1, steps != 0 ? step * stride : 0};
    } else {
      level.wheels[d].index = first - lower;
    }
  }
  return ok;
}

Status nml_target::select_substring(const Range& range) {
  if (member().storage.type != FOR_TYPE_CHARACTER || member().is_structure()) {
    return msg::namelist_bad_reference;
  }
  const auto length = int64_t(member().storage.element_size);
  const int64_t first = range.first.value_or(1);
  const int64_t last = range.last.value_or(length);
  if (last < first || last > length) return msg::namelist_bad_reference;
  substring_offset_ = first - 1;
  substring_cut_ = length - (last - first + 1);
  return ok;
}

bool nml_target::names_scalar() const {
  return !member().is_array() && !member().is_structure() &&
         std::ranges::none_of(levels(), &Level::is_section);
}

// In a reference with components, an element is just that element.
Status nml_target::start() {
  named_depth_ = depth_;
  end_ = ok;
  runs_on_ = false;
  if (depth_ > 1) {
    const std::span<Level> outer = levels().first(depth_ - 1);
    const auto outer_sections = std::ranges::count_if(outer, &Level::is_section);
    if (outer_sections + top().is_section > 1) return msg::namelist_bad_reference;
    std::ranges::for_each(levels(), &Level::keep_to_one_element);
    runs_on_ = outer_sections == 0 && !top().subscripted && !member().is_structure();
  }
  return descend();
}

// Goes from a structure to its first component that is none.
Status nml_target::descend() {
  while (member().is_structure() && !member().has_no_bytes() && has_members(member().components)) {
    if (Status s = push(member().components)) return s;
  }
  if (member().is_structure() || member().has_no_elements()) {
    end_ = depth_ == 1 ? msg::namelist_too_many_values : msg::namelist_bad_reference;
  }
  return ok;
}

// The member that the reference names last is used up; a section above it may have more elements.
Status nml_target::next_named_structure() {
  for (size_t d = depth_ - 1; d-- != 0;) {
    const ptrdiff_t before = levels()[d].offset;
    if (!levels()[d].next_element()) continue;
    const ptrdiff_t moved = levels()[d].offset - before;
    for (Level& inner : levels().subspan(d + 1)) inner.offset += moved;
    return descend();
  }
  end_ = msg::namelist_too_many_values;
  return ok;
}

// The top level has no more elements: on to the next component, or to the next structure.
Status nml_target::leave_member() {
  for (;;) {
    const ItemList later = top().later_members;
    const bool is_named = depth_ == named_depth_;
    if ((!is_named || runs_on_) && has_members(later)) {
      --depth_;
      if (Status s = push(later)) return s;
      return descend();
    }
    if (is_named) return next_named_structure();
    --depth_;
    if (top().next_element()) return descend();
  }
}

}  // namespace tavrun
