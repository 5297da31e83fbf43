// Decoding the list of a namelist group.
#include "listnml/namelist_group.h"

#include "core/text.h"

namespace tavrun {

Status take_name(ItemList& list, std::string_view& name) {
  for_item_info item;
  if (Status s = for__desc_ret_item(list, item)) return s;
  name = item.text();
  return ok;
}

// The descriptors come in a fixed order: name, storage, then a block of components if there is
// one. The type is only peeked at, so a descriptor that opens no block stays for the next call.
Status take_member(ItemList& list, Member& member) {
  if (Status s = take_name(list, member.name)) return s;
  if (Status s = for__desc_ret_item(list, member.storage)) return s;
  member.components = {};
  if (list.descs->type != FOR_NML_COMPONENTS_BEGIN) return ok;

  for_item_info item;
  if (Status s = for__desc_ret_item(list, item)) return s;
  // A copy that stays at the first component while the list moves on.
  member.components = list;
  // The count includes the opening descriptor, already taken: 5 leaves four to pass.
  for (size_t descriptors = item.element_size; descriptors > 1; --descriptors) {
    if (Status s = for__desc_ret_item(list, item)) return s;
  }
  return ok;
}

bool is_same_name(const lub& unit, std::string_view given, std::string_view declared) {
  return unit.has_flag(FOR_IO_NML_KEEP_CASE) ? given == declared
                                             : equal_ignoring_case(given, declared);
}

}  // namespace tavrun
