// The open-file table: a hash table of file names.
#include "units/table/file_table.h"

#include <cstring>
#include <string_view>

namespace tavrun {
namespace {

constexpr size_t bucket_count = 521;
constinit for_file_info* for__file_info_hash_table[bucket_count];

// The link that holds the entry of `name`, or the null one where that entry belongs.
for_file_info*& link_of(std::string_view name) {
  constexpr size_t multiplier = 31;
  size_t hash = 0;
  for (char c : name) hash = hash * multiplier + uint8_t(c);
  for_file_info** link = &for__file_info_hash_table[hash % bucket_count];
  while (*link != nullptr && name != (*link)->name) link = &(*link)->next;
  return *link;
}

// The name lies behind the entry, in the same block.
for_file_info* new_entry(const char* name) {
  const size_t name_size = std::strlen(name) + 1;
  char* block = allocate<char>(sizeof(for_file_info) + name_size);
  if (block == nullptr) return nullptr;
  auto* entry = new (block) for_file_info{};
  entry->name = block + sizeof(for_file_info);
  std::memcpy(entry->name, name, name_size);
  return entry;
}

}  // namespace

Status for__add_to_lf_table(lub& unit) {
  // Files without a name have nothing in common, so their entries stay out of the table.
  // So do those that workers use without waiting for the statements on other units.
  const bool shares = *unit.file_name != '\0' &&
                      (unit.aio_state == nullptr || unit.file_kind == FileKind::standard_output);
  for_file_info* unlisted = nullptr;
  for_file_info*& entry = !shares ? unlisted : link_of(unit.file_name);
  if (entry == nullptr) entry = new_entry(unit.file_name);
  if (entry == nullptr) return msg::out_of_memory;
  ++entry->units;
  unit.file_info = entry;
  return ok;
}

void for__rm_from_lf_table(lub& unit) {
  for_file_info* entry = unit.file_info;
  if (entry == nullptr) return;
  let_go_of_partial_record(unit);
  if (entry->line_writer == &unit) {
    entry->line_writer = nullptr;
    forget_open_line(*entry);
  }
  unit.file_info = nullptr;
  if (--entry->units > 0) return;
  if (for_file_info*& link = link_of(entry->name); link == entry) link = entry->next;
  for__free_vm(entry);
}

}  // namespace tavrun
