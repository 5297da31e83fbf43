// Character results: assignment, concatenation, TRIM, ADJUSTL, ADJUSTR and their small relatives.
#include <algorithm>
#include <cstring>
#include <span>

#include "core/diagnostics.h"
#include "core/heap.h"
#include "intrinsics/character_value.h"
#include "tavrun/character.h"

namespace tavrun {
namespace {

using Pieces = std::span<const for_string_piece>;

// Bounds the buffer that for_concat puts on the stack for overlapping operands; longer results go
// to the heap.
constexpr size_t longest_result_on_stack = 256;

// Copies as much of `text` as there is room for, even onto itself, and returns the room left.
std::span<char> copy_into(std::span<char> room, std::string_view text) {
  const size_t size = std::min(room.size(), text.size());
  // An empty text may come with a null address, which memmove must not be given.
  if (size != 0) std::memmove(room.data(), text.data(), size);
  return room.subspan(size);
}

// Each copy hands back the room left, so pieces beyond the end copy nothing. "ab" and "cd" give
// "abc" in 3 characters and "abcd" with two blanks in 6.
void join(Pieces pieces, std::span<char> room) {
  for (const for_string_piece& piece : pieces) {
    room = copy_into(room, character_value(piece.address, piece.length));
  }
  std::fill(room.begin(), room.end(), ' ');
}

bool any_overlaps(Pieces pieces, std::span<char> result) {
  // As unsigned numbers, the distance to an earlier address is longer than any value.
  const auto result_at = reinterpret_cast<uintptr_t>(result.data());
  return std::any_of(pieces.begin(), pieces.end(), [&](const for_string_piece& piece) {
    const auto piece_at = reinterpret_cast<uintptr_t>(piece.address);
    // With the result at 100 and a piece at 95, the first difference wraps to a huge number and
    // the second is 5, so a length of 6 overlaps and one of 5 does not. An empty piece inside the
    // result also counts, which costs just the detour.
    return piece_at - result_at < result.size() ||
           result_at - piece_at < character_length(piece.length);
  });
}

void join_by_way_of(char* temporary, Pieces pieces, std::span<char> result) {
  // join fills the whole temporary, padding included, so the copy after it sets every character of
  // the result.
  join(pieces, {temporary, result.size()});
  copy_into(result, {temporary, result.size()});
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void for_concat(const for_string_piece* pieces, int64_t count, char* to, int64_t to_length) {
  // With no pieces or no room, `to` is not touched, not even with blanks.
  if (count <= 0 || to_length <= 0) return;
  const Pieces list(pieces, count);
  const std::span<char> result(to, to_length);
  // Joining in place writes from left to right, so in a = b // a the second piece would be
  // overwritten before it was read.
  if (!any_overlaps(list, result)) {
    join(list, result);
  } else if (result.size() <= longest_result_on_stack) {
    char temporary[longest_result_on_stack];
    join_by_way_of(temporary, list, result);
  } else if (const HeapBlock<char> temporary(result.size()); temporary) {
    join_by_way_of(temporary.get(), list, result);
  } else {
    // Nothing has been written to the result at this point.
    issue_severe(msg::out_of_memory);
  }
}

void for_cpystr(char* to, int64_t to_length, const char* from, int64_t from_length,
                int32_t fill_with_nul) {
  // The copy moves through memmove, so source and target may overlap; the fill must come after it.
  const auto rest =
      copy_into({to, character_length(to_length)}, character_value(from, from_length));
  std::fill(rest.begin(), rest.end(), fill_with_nul ? '\0' : ' ');
}

int32_t for_len_trim(const char* text, int32_t length) {
  return int32_t(trim_right(character_value(text, length)).size());
}

// The target needs room for the trimmed text only, and nothing is written beyond that. The
// returned length is the one way to learn where it ends.
int32_t for_trim(char* to, int32_t /*to_length*/, const char* from, int32_t length) {
  const std::string_view text = trim_right(character_value(from, length));
  copy_into({to, text.size()}, text);
  return int32_t(text.size());
}

void for_adjustl(char* to, int32_t /*to_length*/, const char* from, int32_t length) {
  const std::string_view value = character_value(from, length);
  // The result is as long as the source value, whatever length was declared for the target.
  copy_blank_padded(to, value.size(), trim_left(value));
}

void for_adjustr(char* to, int32_t /*to_length*/, const char* from, int32_t length) {
  const std::string_view value = character_value(from, length);
  const std::string_view text = trim_right(value);
  const size_t blanks = value.size() - text.size();
  // Moving the text before writing the blanks lets `to` and `from` be the same variable. For "ab"
  // with two trailing blanks the text moves to offset 2, and a fill done first would have erased
  // it.
  copy_into({to + blanks, text.size()}, text);
  std::fill_n(to, blanks, ' ');
}

int32_t for__trim(const char* from, int32_t length, char* to) {
  const std::string_view trimmed = trim_right(character_value(from, length));
  const std::string_view text = trim_left(trimmed);
  copy_into({to, text.size()}, text);
  // The nul takes one character more than the text, so `to` needs that extra room.
  to[text.size()] = '\0';
  // The length still counts leading blanks that were not copied: two blanks followed by "ab" store
  // "ab" and return 4. An all-blank value returns 1 and an empty one 0.
  return trimmed.empty() && length > 0 ? 1 : int32_t(trimmed.size());
}

void for_char(char* result, int32_t /*result_length*/, const int32_t* code) {
  *result = char(*code);
}
// Through unsigned char the code is from 0 to 255; 0xE9 gives 233 and not -23.
int32_t for_ichar(const char* character) { return static_cast<unsigned char>(*character); }
int32_t for_length(const char* /*text*/, int32_t length) { return length; }
