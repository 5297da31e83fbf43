// COMMON blocks that get their storage when the first procedure that names them is entered.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/diagnostics.h"
#include "core/heap.h"
#include "core/messages.h"
#include "platform/text_buffer.h"
#include "tavrun/memory.h"

namespace tavrun {
namespace {

constexpr size_t chain_count = 128;
constexpr uint64_t size_granule = 8;
constexpr size_t name_copy_size = 512;
constexpr size_t reported_prefix_size = 32;
constexpr size_t reported_title_size = 128;
constexpr size_t reported_name_size = 256;
constexpr size_t report_line_size = 1024;

// One per block, never unlinked or freed here. `name` is the entry's own pointer, so that text has
// to outlive the table; `size` is what the allocator answered, which may exceed the declared size.
struct for_dyncom_node {
  for_dyncom_node* next;
  const char* name;
  int64_t size;
  void* address;
};

for_dyncom_node* HashTable[chain_count];

// The link that leads to the block of that name, or the null one at the end of its chain.
for_dyncom_node*& link_to(std::string_view name) {
  // An empty name has no front or back to read. "AB" gives 2 + 65 + 66 = 133 and so chain 5, as
  // does "BA", which is why the names themselves are still compared.
  const size_t hash = name.empty() ? 0 : name.size() + name.front() + name.back();
  for_dyncom_node** link = &HashTable[hash % chain_count];
  while (*link && (*link)->name != name) link = &(*link)->next;
  return *link;
}

// The reports take names and sizes alike as texts.
struct Quoted {
  explicit Quoted(const char* name) { TextBuffer(text).append(name); }
  explicit Quoted(int64_t size) { TextBuffer(text).print("%ld", size); }

  char text[reported_name_size];
};

void report_line(Status number, std::initializer_list<MessageArgument> arguments) {
  char line[report_line_size];
  format_message(line, number, arguments);
  std::fprintf(stderr, "%s\n", line);
}

void begin_report(Status title_message) {
  char prefix[reported_prefix_size], title[reported_title_size];
  format_message(prefix, msg::plain_prefix);
  format_message(title, title_message);
  std::fputc('\n', stderr);
  report_line(msg::common_error, {prefix, title});
}

[[noreturn]] void report_inconsistent_size(const for_dyncom_list& list,
                                           const for_dyncom_entry& entry, int64_t current_size) {
  begin_report(msg::common_inconsistent_size);
  // The temporaries last until report_line returns, and so do the pointers to their texts.
  report_line(msg::common_current_size, {Quoted(entry.name).text, Quoted(current_size).text});
  report_line(msg::common_declared_size, {Quoted(list.procedure).text, Quoted(entry.size).text});
  issue_severe(msg::array_not_allocated);
}

[[noreturn]] void report_allocation_failure(const for_dyncom_list& list,
                                            const for_dyncom_entry& entry) {
  begin_report(msg::common_allocation_failure);
  report_line(msg::common_not_allocated,
              {Quoted(entry.name).text, Quoted(entry.size).text, Quoted(list.procedure).text});
  issue_severe(msg::array_not_allocated);
}

// Null when there is no memory.
for_dyncom_node* create_block(const for_dyncom_entry& entry, bool fill) {
  char name[name_copy_size];
  TextBuffer(name).append(entry.name);
  // Rounds up to a multiple of 8, which the mask can do for a power of two: 13 + 7 = 20 becomes
  // 16, and 16 stays 16.
  int64_t size = int64_t((entry.size + size_granule - 1) & -size_granule);
  void* address = nullptr;
  _FTN_ALLOC(&address, &size, name);  // a program's own need not answer with a status
  // `address` was null and `size` the request, so an allocator that sets no address, or answers
  // with less than was declared, counts as failed.
  if (!address || size < entry.size) return nullptr;
  if (fill) std::memset(address, FOR_DYNCOM_FILL_BYTE, size);
  auto* node = allocate<for_dyncom_node>();
  // Without a node the result is null as well; block_for then ends the process, so the storage is
  // not given back.
  if (node) *node = {.next = nullptr, .name = entry.name, .size = size, .address = address};
  return node;
}

void* block_for(const for_dyncom_list& list, const for_dyncom_entry& entry) {
  for_dyncom_node* node = link_to(entry.name);
  if (!node) {
    // Filling happens at creation, by the flag of the list that names the block first; later lists
    // leave its contents alone.
    node = create_block(entry, list.flags & FOR_DYNCOM_FILL);
    if (!node) report_allocation_failure(list, entry);
    link_to(entry.name) = node;  // sought anew: a program's allocator may have added blocks
  }
  // Compared with the rounded size: with the library's own allocator a block declared with 13
  // bytes holds 16, so a later 16 passes and 17 is reported.
  if (node->size < entry.size) report_inconsistent_size(list, entry, node->size);
  return node->address;
}

}  // namespace
}  // namespace tavrun

void f90_dyncom(const for_dyncom_list* list) {
  // The entries lie directly behind the list's header.
  const auto* entries = reinterpret_cast<const for_dyncom_entry*>(list + 1);
  for (int64_t i = 0; i < list->count; ++i) *entries[i].slot = tavrun::block_for(*list, entries[i]);
}
