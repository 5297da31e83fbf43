// Copy-in of a strided array, and the character operations on values of 4 KiB.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/array_descriptor.h"
#include "tavrun/array_copy.h"
#include "tavrun/character.h"
#include "workload.h"

namespace {

// Times run-time routines for array copy-in and character work beside a plain loop or a C library
// call. Each measurement goes through repeat, which runs a callable, keeps its result and memory
// effects from being optimized away, and checks the last result against the expected one. The
// texts put the deciding character at the far end, so a scan has to cross nearly all of the 4 KiB.
template <typename Work>
void repeat(benchmark::State& state, int64_t expected, Work work) {
  int64_t result = 0;
  for (auto _ : state) {
    result = work();
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  bench::check(result == expected, "an intrinsic's result");
}

// A(1:200:2, :) of a 201 by 100 array.
struct Section {
  static constexpr int64_t rows = 100, columns = 100, column_length = 201;
  // All elements are 7, the value that both copy-in rows expect back. Must be declared before
  // array, whose initializer takes its address.
  std::vector<double> storage = std::vector<double>(column_length * columns, 7);
  // Strides are in bytes: 16 from row to row, which skips every other element, and 201 * 8 = 1608
  // from column to column. Copying a Section would leave this pointing into the original's
  // storage.
  support::ArrayDescriptor array = {
      storage.data(), 8, {{rows, 2 * 8}, {columns, column_length * 8}}};

  // Takes ownership of the copy and frees it, so an iteration leaves no memory behind. The element
  // read is the last of 10,000.
  static int64_t last_of(void* copy) {
    benchmark::DoNotOptimize(copy);
    const double last = static_cast<double*>(copy)[rows * columns - 1];
    std::free(copy);
    return int64_t(last);
  }
};

void copy_in(benchmark::State& state) {
  Section a;
  repeat(state, 7, [&] { return a.last_of(for_array_copy_in(a.array)); });
}

void copy_in_by_loop(benchmark::State& state) {
  Section a;
  repeat(state, 7, [&] {
    auto* copy = static_cast<double*>(std::malloc(a.rows * a.columns * sizeof(double)));
    for (int64_t j = 0; j < a.columns; ++j) {
      // Row 2 of column 1, counted from 0, goes to 102 and comes from 201 + 4 = 205.
      for (int64_t i = 0; i < a.rows; ++i)
        copy[j * a.rows + i] = a.storage[j * a.column_length + 2 * i];
    }
    return a.last_of(copy);
  });
}

constexpr int32_t length = 4096;

std::string prose_ending_in(const std::string& last_word) {
  std::string text;
  while (text.size() < length) text += "the quick brown fox jumps over the lazy dog ";
  // Cuts the filler so that the last word ends exactly at length: an 8-letter word starts at
  // offset 4088. The word must not be longer than length.
  text.resize(length - last_word.size());
  return text + last_word;
}

const std::string word = "terminus";
// Uses word, so it has to stay below it: globals of one file are initialized in order of
// definition.
const std::string prose = prose_ending_in(word);
// Differs from prose in the last byte alone, and 's' sorts before 'x', so "less than" holds.
const std::string other_prose = prose_ending_in("terminux");
const std::string padded = "x" + std::string(length - 1, ' ');
const std::string indented = std::string(length - 1, ' ') + "x";
const int64_t word_offset = length - word.size();

void compare(benchmark::State& state) {
  repeat(state, 1, [] { return for_cpstr_lt(prose.data(), length, other_prose.data(), length); });
}

void compare_by_memcmp(benchmark::State& state) {
  repeat(state, 1, [] { return std::memcmp(prose.data(), other_prose.data(), length) < 0; });
}

void search(benchmark::State& state) {
  // INDEX counts from 1 and gives 4089, where memmem's offset from 0 is 4088.
  repeat(state, word_offset + 1,
         [] { return for_index(prose.data(), length, word.data(), word.size()); });
}

void search_back(benchmark::State& state) {
  // With text and word both reversed the match sits at position 1, so a search from the back
  // covers the same distance as memmem does going forward.
  const std::string text(prose.rbegin(), prose.rend());
  const std::string sub(word.rbegin(), word.rend());
  repeat(state, 1, [&] { return for_index_back(text.data(), length, sub.data(), sub.size()); });
}

void search_by_memmem(benchmark::State& state) {
  repeat(state, word_offset, [] {
    return static_cast<char*>(memmem(prose.data(), length, word.data(), word.size())) -
           prose.data();
  });
}

void len_trim(benchmark::State& state) {
  repeat(state, 1, [] { return for_len_trim(padded.data(), length); });
}

void skip_by_memchr(benchmark::State& state) {
  repeat(state, length - 1, [] {
    return static_cast<const char*>(std::memchr(indented.data(), 'x', length)) - indented.data();
  });
}

const bench::Workload workloads[] = {
    {"array_copy_in", 1.3, copy_in, copy_in_by_loop},
    {"character_compare", 2.0, compare, compare_by_memcmp},
    {"character_index", 2.0, search, search_by_memmem},
    {"character_index_back", 2.0, search_back, search_by_memmem},
    {"character_len_trim", 2.0, len_trim, skip_by_memchr},
};

}  // namespace
