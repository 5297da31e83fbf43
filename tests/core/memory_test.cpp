/*
 * Exercises allocation, deallocation, checked products of sizes and dynamic common blocks found by
 * name. Failures that return a status are checked in the test process, and those that end the
 * program in a child. A common block outlives the call that created it, so names entered in the
 * test process stay taken there.
 */
#include "tavrun/memory.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cstring>

#include "support/dynamic_common.h"
#include "support/reports.h"

// An impossible request must fail as it does in the C library.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using namespace support;
using testing::EndsWith;

// 2 to the power 60 bytes is more than a process can address on x86-64, so the request fails
// whatever memory the machine has.
constexpr uint64_t too_much = uint64_t(1) << 60;

TEST(Allocate, AlignsAsAsked) {
  // The alignment field holds a power of two: 15 asks for 32768 bytes. The 2 asks for just 4, yet
  // 16 is still expected, as without a request.
  const std::pair<for_alloc_flags, size_t> cases[] = {{0, 16},
                                                      {FOR_ALLOC_SHARABLE, 16},
                                                      {2 << FOR_ALLOC_ALIGNMENT_SHIFT, 16},
                                                      {15 << FOR_ALLOC_ALIGNMENT_SHIFT, 32768},
                                                      {FOR_ALLOC_PAGE_ALIGNED, getpagesize()}};
  for (const auto& [flags, alignment] : cases) {
    void* array = nullptr;
    ASSERT_EQ(for_alloc_allocatable(100, &array, flags), 0);
    EXPECT_EQ(uintptr_t(array) % alignment, 0u);
    // Writes the whole array, so that the sanitizer reports a block shorter than requested.
    std::memset(array, 0, 100);
    EXPECT_EQ(for_dealloc_allocatable(array, flags), 0);
  }
}

TEST(Allocate, AnEmptyArrayIsAllocatedButHasNoStorage) {
  void* array = nullptr;
  EXPECT_EQ(for_allocate(0, &array, FOR_ALLOC_PAGE_ALIGNED), 0);
  // The marker address is not null, so the empty array counts as allocated and a second allocation
  // fails with 151.
  EXPECT_EQ(uintptr_t(array), FOR_ZERO_SIZE_ADDRESS);
  EXPECT_EQ(for_alloc_allocatable(8, &array, FOR_ALLOC_STAT), 151);
  EXPECT_EQ(for_dealloc_allocatable(array, 0), 0);
  // The pointer was passed by value and still holds the marker. Releasing it again is harmless, as
  // there is no storage behind it.
  EXPECT_EQ(for_deallocate(array, 0), 0);
}

TEST(Allocate, AFailureIsReturnedWithStatAndFatalWithout) {
  void* none = nullptr;
  // Stands for an array already allocated. It points at a local variable, so a failing call that
  // freed it or wrote through it would do damage.
  void* some = &none;
  const std::pair<int, std::function<int(for_alloc_flags)>> cases[] = {
      {41, [&](auto stat) { return for_allocate(too_much, &none, stat); }},
      {41, [&](auto stat) { return for_allocate(too_much, &none, stat | FOR_ALLOC_PAGE_ALIGNED); }},
      {179, [&](auto stat) { return for_allocate(0, &some, stat | FOR_ALLOC_SIZE_OVERFLOWED); }},
      {151, [&](auto stat) { return for_alloc_allocatable(8, &some, stat); }},
      {153, [&](auto stat) { return for_dealloc_allocatable(none, stat); }},
      {173,
       [&](auto stat) {
         return for_dealloc_allocatable(none, stat | FOR_ALLOC_NOT_DEALLOCATABLE);
       }},
      {173, [&](auto stat) { return for_deallocate(some, stat | FOR_ALLOC_NOT_DEALLOCATABLE); }},
  };
  for (const auto& c : cases) {
    // The test process gets the number back as a result; without the flag the same number becomes
    // the child's exit status.
    EXPECT_EQ(c.second(FOR_ALLOC_STAT), c.first);
    EXPECT_EQ(run_child([&] { c.second(0); }, without_tracebacks()).status, c.first);
  }
  // The failed calls must leave both pointers as they were.
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(some, &none);
}

TEST(Allocate, SizesAreMultipliedUpToTheWidthOfTheProduct) {
  uint32_t narrow = 7;
  // 65536 * 65536 is 2^32, one too many for 32 bits. The overflow counts even though the last
  // factor would make the product zero, and the result variable keeps its 7.
  EXPECT_EQ(for_check_mult_overflow(&narrow, 3, 65536, 65536, 0), 1);
  EXPECT_EQ(narrow, 7u);
  // 65537 * 65535 is 2^32 - 1, the largest product that fits. The 64-bit case below uses the same
  // pattern.
  EXPECT_EQ(for_check_mult_overflow(&narrow, 2, 65537, 65535), 0);
  EXPECT_EQ(narrow, UINT32_MAX);
  // Without factors the product is 0, not the 1 of an empty product in mathematics.
  EXPECT_EQ(for_check_mult_overflow(&narrow, 0), 0);
  EXPECT_EQ(narrow, 0u);

  uint64_t wide = 0;
  EXPECT_EQ(for_check_mult_overflow64(&wide, 2, 1L << 32, 1L << 32), 1);
  EXPECT_EQ(for_check_mult_overflow64(&wide, 2, (1L << 32) + 1, (1L << 32) - 1), 0);
  EXPECT_EQ(wide, UINT64_MAX);
}

TEST(DynamicCommon, BlocksAreSharedByNameAndFilledOnlyWhenNew) {
  char* ab = enter_with_common("P", "AB", 10, FOR_DYNCOM_FILL);
  // The declared 10 bytes are rounded up to 16, and the fill covers the rounded size.
  EXPECT_EQ(std::string(ab, 16), std::string(16, char(FOR_DYNCOM_FILL_BYTE)));
  ab[0] = 'x';
  char* ba = enter_with_common("P", "BA", 10);
  EXPECT_NE(ba, ab);
  // The name is a fresh copy, so blocks must be found by its characters, not its address. A size
  // of 16 still fits the rounded block, and the fill flag must not erase the x written above.
  EXPECT_EQ(enter_with_common("Q", std::string("AB").c_str(), 16, FOR_DYNCOM_FILL), ab);
  EXPECT_EQ(enter_with_common("Q", "BA", 1), ba);
  EXPECT_EQ(ab[0], 'x');
}

TEST(DynamicCommon, ALargerDeclarationEndsTheProgram) {
  const auto child = run_child(
      [] {
        enter_with_common("P", "B", 10);
        // The first declaration of 10 bytes gave a block of 16, so 17 is the smallest size that
        // conflicts.
        enter_with_common("Q", "B", 17);
      },
      without_tracebacks());
  EXPECT_EQ(child.err,
            "\nvostra: Allocate Dynamic Common Error - Inconsistent Common Size\n"
            " The current size of dynamic common B is 16\n"
            " The declared size in procedure Q is 17 bytes\n"
            "vostra: severe (585): array not allocated\n");
  EXPECT_EQ(child.status, 585 % 256);
}

TEST(DynamicCommon, ALackOfStorageIsReportedWithLongNamesCut) {
  const std::string name(5000, 'N');
  // A size of zero fails like an impossible one. The message shows the size as declared,
  // unrounded, and at most 255 characters of the name.
  for (int64_t size : {int64_t(0), int64_t(too_much + 1)}) {
    const auto child =
        run_child([&] { enter_with_common("P", name.c_str(), size); }, without_tracebacks());
    EXPECT_THAT(child.err, EndsWith("\nvostra: Allocate Dynamic Common Error - Allocation Failure\n"
                                    " The allocation of dynamic common " +
                                    name.substr(0, 255) + " of size " + std::to_string(size) +
                                    " in procedure P failed\n"
                                    "vostra: severe (585): array not allocated\n"));
  }
}

}  // namespace
