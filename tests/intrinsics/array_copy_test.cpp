// Copy-in and copy-out, and OpenMP private copies.
#include "tavrun/array_copy.h"

#include <gmock/gmock.h>

#include <random>

#include "support/array_descriptor.h"
#include "support/child.h"
#include "tavrun/openmp_arrays.h"

// Lets malloc fail under the address sanitizer as it does without.
extern "C" [[gnu::weak]] const char* __asan_default_options() {
  // By default the sanitizer ends the process on an impossible size, and the tests that expect
  // status 718 % 256 would see its report instead. The definition is weak, so another one can
  // replace it.
  return "allocator_may_return_null=1";
}

namespace {

using support::ArrayDescriptor;
using support::Dimension;
using testing::ElementsAre;
using testing::HasSubstr;

// An array of random bytes in the middle of its storage, and where each of its elements lies.
struct Section {
  // Elements start halfway through the storage because negative strides place some of them below
  // the base.
  static constexpr size_t middle = 1 << 16;
  std::string storage = std::string(2 * middle, 0);
  std::vector<size_t> places = {middle};
  size_t length;
  ArrayDescriptor array;

  Section(int64_t element_length, const std::vector<Dimension>& dims)
      : length(element_length), array(&storage[middle], element_length, dims) {
    for (const Dimension& dim : dims) {
      // Each dimension repeats the places found so far, once per index, so the first dimension
      // varies fastest. That is the order in which the packed copy must hold the elements. With
      // extents 3 and 4 and strides 1 and 4 the offsets run 0, 1, 2, 4, 5, 6, 8 and so on. An
      // extent of zero or less leaves no places.
      const std::vector<size_t> inner = std::exchange(places, {});
      for (int64_t i = 0; i < dim.extent; ++i) {
        for (size_t place : inner) places.push_back(place + i * dim.stride);
      }
    }
    std::minstd_rand random;
    // `std::ref` keeps one generator running across the elements. Passed by value, it would
    // restart and give every element the same bytes. The gaps stay zero.
    for (size_t place : places) std::generate_n(&storage[place], length, std::ref(random));
  }

  // Checks the packed copy, then changes it and checks that only the elements take the change.
  void expect_round_trip(void* copy, const std::function<void()>& copy_back) {
    std::string expected = storage;
    char* next = static_cast<char*>(copy);
    for (size_t place : places) {
      ASSERT_EQ(std::string(next, length), storage.substr(place, length));
      // Adds one to a byte of the copy and records the result as what the storage must hold
      // afterwards. The gaps keep their old bytes in `expected`, so the final comparison of the
      // whole storage also catches a write between elements.
      for (size_t i = 0; i < length; ++i) expected[place + i] = ++*next++;
    }
    copy_back();
    EXPECT_TRUE(storage == expected);
  }
};

// Calls `check` for many layouts with gaps, of elements of many lengths.
void for_each_section(void (*check)(Section&)) {
  for (int64_t n : {1, 2, 3, 4, 8, 12, 16, 32, 100}) {
    // Besides plain gaps there are negative strides, strides that are no multiple of the length,
    // and all seven ranks that can be packed. `{{2, 5 * n}, {5, n}}` fills its memory completely
    // but out of order: 0, 5n, n, 6n. The last three layouts have no elements.
    const std::vector<Dimension> layouts[] = {
        {{5, 2 * n}},
        {{9, -n, -5}},
        {{7, n + 3}},  // a component of a longer element
        {{3, n}, {4, 4 * n, 0}},
        {{70, n}, {2, -71 * n - 1}},
        {{1, 50 * n}, {3, 2 * n}, {2, 6 * n}, {2, 13 * n}},
        {{2, 5 * n}, {5, n}},
        {{2, n}, {2, 3 * n}, {2, 7 * n}, {2, -15 * n}, {2, 31 * n}, {2, 63 * n}, {2, 127 * n}},
        {{3, 2 * n}, {0, 7 * n}},
        {{-2, 2 * n}, {3, 7 * n}},
        {{-2, 2 * n}, {-3, -4 * n}},
    };
    for (const auto& dims : layouts) {
      SCOPED_TRACE(testing::Message() << "length " << n << ", layout " << &dims - layouts);
      Section section(n, dims);
      check(section);
    }
  }
}

TEST(ArrayCopy, AnArrayWithGapsIsPackedAndWrittenBack) {
  for_each_section([](Section& section) {
    // This holds for the layouts without elements too: they do not count as contiguous, and
    // copy-in still returns a pointer that is not null.
    EXPECT_EQ(for_contig_array(section.array), 0);
    void* copy = for_array_copy_in(section.array);
    ASSERT_NE(copy, nullptr);
    section.expect_round_trip(copy, [&] { for_array_copy_out(copy, section.array); });
  });
}

TEST(ArrayCopy, AContiguousArrayIsPassedInPlace) {
  // The second array is contiguous by its strides: 3 * 4 = 12 and 2 * 12 = 24. The third has gaps,
  // but its flag alone decides. The last shows that rank 8 is accepted as long as nothing has to
  // be copied.
  int32_t storage[12];
  for (ArrayDescriptor array : {ArrayDescriptor(storage, 4, {{12, 4}}),
                                ArrayDescriptor(storage, 4, {{3, 4}, {2, 12}, {2, 24}}),
                                ArrayDescriptor(storage, 4, {{6, 8}}, FOR_ARRAY_CONTIGUOUS),
                                ArrayDescriptor(storage, 4, std::vector<Dimension>(8, {1, 4}))}) {
    EXPECT_EQ(for_contig_array(array), 1);
    EXPECT_EQ(for_array_copy_in(array), storage);
    // Copy-out receives the array's own address here. The storage is on the stack, so it must not
    // be freed as a temporary.
    for_array_copy_out(storage, array);
  }
  EXPECT_EQ(for_alloc_copy(), 0);
  EXPECT_EQ(for_deallocate_all(), 0);
}

TEST(ArrayCopy, CopyingRankEightIsAnInternalError) {
  int32_t storage = 0;
  // A stride of 8 for elements of 4 bytes makes the array count as one with gaps even at extent 1,
  // so copy-in has to pack it.
  ArrayDescriptor array(&storage, 4, std::vector<Dimension>(8, {1, 8}));
  const auto result = support::run_child([&] { for_array_copy_in(array); });
  EXPECT_EQ(result.status, 8);
  EXPECT_THAT(result.err, HasSubstr("internal consistency check failure"));
}

TEST(ArrayCopy, LackOfMemoryEndsTheProgram) {
  int32_t storage = 0;
  // This asks for 2^58 * 4 = 2^60 bytes, which fits in 64 bits but not in memory. The stride of 0
  // puts all the elements on the one variable.
  ArrayDescriptor array(&storage, 4, {{int64_t{1} << 58, 0}});
  const auto result = support::run_child([&] { for_array_copy_in(array); });
  // An exit status keeps only its low eight bits, so 718 arrives as 206.
  EXPECT_EQ(result.status, 718 % 256);
  EXPECT_THAT(result.err, HasSubstr("Cannot allocate array temporary - out of memory"));
}

// Sizes that a 64-bit product would wrap to 0: 2^31 x 2^30 elements of 8 bytes, and 2^32 x 2^32
// elements, whose count alone wraps, and which must not pass for an empty array.
TEST(ArrayCopy, ASizeBeyondMemoryIsALackOfMemory) {
  const std::pair<int64_t, std::vector<Dimension>> shapes[] = {
      {8, {{int64_t{1} << 31, 0}, {int64_t{1} << 30, 0}}},
      {1, {{int64_t{1} << 32, 0}, {int64_t{1} << 32, 0}}},
  };
  for (const auto& [length, dims] : shapes) {
    int64_t storage = 0;
    ArrayDescriptor array(&storage, length, dims);
    ArrayDescriptor priv(&storage, 0, {{0, 0}, {0, 0}});
    const std::function<void()> copies[] = {
        [&] { for_array_copy_in(array); },
        [&] { _f90_dope_vector_init(priv, array); },
        [&] { _f90_alloc_private(priv, array); },
    };
    for (const auto& copy : copies) {
      const auto result = support::run_child(copy);
      EXPECT_EQ(result.status, 718 % 256) << length << ", copy " << &copy - copies;
      EXPECT_THAT(result.err, HasSubstr("Cannot allocate array temporary - out of memory"));
    }
  }
}

TEST(PrivateCopy, TheDescriptorIsPackedWhateverTheSharedLayout) {
  double storage = 0;
  ArrayDescriptor shared(&storage, 8, {{10, 16, 0}, {20, -400, -5}}, 0x81);
  shared->reserved = 77;
  ArrayDescriptor priv(&storage, 0, {{0, 0}, {0, 0}});

  _f90_dope_vector_init(priv, shared);
  // The strides become 8 and 10 * 8 = 80, and the offset is minus their sum, -88. The reserved
  // word holds the size in bytes for now, 8 * 10 * 20 = 1600. Flags, extents and lower bounds come
  // from the shared array.
  EXPECT_THAT(priv.words(), ElementsAre(0, 8, -88, 0x81, 2, 1600, 10, 8, 0, 20, 80, -5));

  const auto base = intptr_t(_f90_alloc_private(priv, shared));
  // Allocation fills in the base and replaces the size with the reserved word of the shared
  // descriptor.
  EXPECT_THAT(priv.words(), ElementsAre(base, 8, -88, 0x81, 2, 77, 10, 8, 0, 20, 80, -5));
  _f90_free_private(priv);
  // Freeing leaves the old address in the descriptor, so the base says nothing about whether the
  // copy still exists.
  EXPECT_EQ(intptr_t(priv->base), base);
}

TEST(PrivateCopy, ElementsOfAnyLengthGoInAndOutByTheStridesAlone) {
  const auto check = [](Section& section) {
    // The flag contradicts the gaps on purpose: an entry that trusted it would copy the gaps in
    // place of elements.
    section.array->flags |= FOR_ARRAY_CONTIGUOUS;
    ArrayDescriptor priv = section.array;
    void* copy = _f90_alloc_private(priv, section.array);
    _f90_firstprivate_copy(priv, section.array);
    section.expect_round_trip(copy, [&] { _f90_lastprivate_copy(priv, section.array); });
    _f90_free_private(priv);
  };
  for_each_section(check);
  // Strides of 12 and 3 * 12 = 36 leave no gaps, which covers the case where the flag is true.
  Section packed(12, {{3, 12}, {4, 36}});
  check(packed);
}

}  // namespace
