// INDEX, SCAN and VERIFY.
#include <bitset>
#include <climits>
#include <cstring>

#include "intrinsics/character_value.h"
#include "intrinsics/last_occurrence.h"
#include "tavrun/character.h"

namespace tavrun {
namespace {

// Each search answers a position counted from 1, or 0.

int64_t index_of(std::string_view text, std::string_view sub, bool back) {
  if (back) {
    const size_t offset = last_occurrence(text, sub);
    // Offsets count from 0, so npos has to be caught before the 1 is added.
    return offset == std::string_view::npos ? 0 : int64_t(offset) + 1;
  }
  // An empty substring is found at the first position, even in an empty text.
  if (sub.empty()) return 1;
  if (sub.size() > text.size()) return 0;
  const void* found = memmem(text.data(), text.size(), sub.data(), sub.size());
  return found ? static_cast<const char*>(found) - text.data() + 1 : 0;
}

// Tells the shared search whether to stop at a character in the set, as SCAN does, or at one
// outside it, as VERIFY does.
enum class Wanted { member, stranger };

template <Wanted wanted>
int32_t find_by_set(std::string_view text, std::string_view set, bool back) {
  // One bit for each byte value, so testing a character costs the same however long the set is,
  // and duplicates in the set do no harm.
  std::bitset<UCHAR_MAX + 1> members;
  // A plain char may be negative, and 0xE9 would then index far outside the table; hence unsigned
  // char here and in the lookup below.
  for (unsigned char c : set) members[c] = true;
  const auto length = int32_t(text.size());
  for (int32_t passed = 0; passed < length; ++passed) {
    // Going back changes the order of the visits and not the numbering: in 5 characters the first
    // one visited is offset 4, answered as 5.
    const int32_t offset = back ? length - 1 - passed : passed;
    const bool is_member = members[static_cast<unsigned char>(text[offset])];
    // For the text "aab" and the set "a", a search for a stranger stops at offset 2 and answers 3;
    // one for a member answers 1.
    if (is_member == (wanted == Wanted::member)) return offset + 1;
  }
  // Reached for an empty text too. With an empty set a member is never found, while a stranger is
  // found at once.
  return 0;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int64_t for_f90_index(const char* text, int32_t length, const char* sub, int32_t sub_length,
                      int32_t back) {
  return index_of(character_value(text, length), character_value(sub, sub_length), back);
}
int32_t for_index(const char* text, int32_t length, const char* sub, int32_t sub_length) {
  return for_f90_index(text, length, sub, sub_length, false);
}
int32_t for_index_back(const char* text, int32_t length, const char* sub, int32_t sub_length) {
  return for_f90_index(text, length, sub, sub_length, true);
}
// Both addresses come before both lengths here, so the arguments are put back in order.
int32_t for_index_ssll(const char* text, const char* sub, int32_t length, int32_t sub_length) {
  return for_index(text, length, sub, sub_length);
}
// Counts from 0, so an absent substring gives -1 and an empty one gives 0.
int32_t for_string_index(const char* text, int32_t length, const char* sub, int32_t sub_length) {
  return for_index(text, length, sub, sub_length) - 1;
}

int32_t for_f90_scan(const char* text, int32_t length, const char* set, int32_t set_length,
                     int32_t back) {
  return find_by_set<Wanted::member>(character_value(text, length),
                                     character_value(set, set_length), back);
}
int32_t for_scan_back(const char* text, int32_t length, const char* set, int32_t set_length) {
  return for_f90_scan(text, length, set, set_length, true);
}
// Also counts from 0, with -1 when no character of the set occurs.
int32_t for_string_search(const char* text, int32_t length, const char* set, int32_t set_length) {
  return for_f90_scan(text, length, set, set_length, false) - 1;
}

int32_t for_f90_verify(const char* text, int32_t length, const char* set, int32_t set_length,
                       int32_t back) {
  return find_by_set<Wanted::stranger>(character_value(text, length),
                                       character_value(set, set_length), back);
}
int32_t for_verify_back(const char* text, int32_t length, const char* set, int32_t set_length) {
  return for_f90_verify(text, length, set, set_length, true);
}
// -1 here means that each character of the text is in the set.
int32_t for_string_verify(const char* text, int32_t length, const char* set, int32_t set_length) {
  return for_f90_verify(text, length, set, set_length, false) - 1;
}
