// Gathering an array into packed storage and scattering it back.
#include "intrinsics/array_walk.h"

#include <cstring>
#include <type_traits>

namespace tavrun {
namespace {

enum class Direction { gather, scatter };

// From this size on, a call of memcpy beats moving adjacent elements one by one.
constexpr int64_t shortest_block = 64;

template <Direction direction>
void move_bytes(char* element, char* packed, size_t size) {
  if constexpr (direction == Direction::gather) {
    std::memcpy(packed, element, size);
  } else {
    std::memcpy(element, packed, size);
  }
}

// Returns the next place in the packed storage. When `Length` is an integral_constant each element
// moves without a call.
template <Direction direction, typename Length>
char* move_run(ElementRun run, char* packed, Length length) {
  const int64_t size = run.count * length;
  if (run.stride == length && size >= shortest_block) {
    move_bytes<direction>(run.first, packed, size);
  } else {
#pragma GCC unroll 4
    for (int64_t i = 0; i < run.count; ++i)
      move_bytes<direction>(run[i], packed + i * length, length);
  }
  return packed + size;
}

template <int64_t length>
constexpr std::integral_constant<int64_t, length> fixed;

template <Direction direction>
void move_array(const for_array_descriptor& array, void* packed) {
  char* next = static_cast<char*>(packed);
  const auto move_elements_of = [&](auto length) {
    for_each_run(array, array.base,
                 [&](ElementRun run) { next = move_run<direction>(run, next, length); });
  };
  switch (array.element_length) {
    case 0: return;
    case 1: return move_elements_of(fixed<1>);
    case 2: return move_elements_of(fixed<2>);
    case 4: return move_elements_of(fixed<4>);
    case 8: return move_elements_of(fixed<8>);
    case 16: return move_elements_of(fixed<16>);
    case 32: return move_elements_of(fixed<32>);
    default: return move_elements_of(array.element_length);
  }
}

}  // namespace

void array_copy_in(void* packed, const for_array_descriptor& array) {
  move_array<Direction::gather>(array, packed);
}

void array_copy_out(const for_array_descriptor& array, void* packed) {
  move_array<Direction::scatter>(array, packed);
}

}  // namespace tavrun
