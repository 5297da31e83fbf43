// The tables of default fields, as a program that knows only their bytes finds them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tavrun/format_tables.h"

namespace {

using testing::ElementsAre;

// Views a table as a plain run of Number, whatever structs it is made of. Both `first` and `count`
// are in units of Number, not rows or bytes.
template <typename Number>
std::vector<int> numbers(const auto& table, size_t first, size_t count) {
  // Returned as int, so that int8_t and uint8_t entries compare and print as numbers and not as
  // characters.
  std::vector<Number> part(count);
  std::memcpy(part.data(), reinterpret_cast<const Number*>(&table) + first, count * sizeof(Number));
  return {part.begin(), part.end()};
}

TEST(DefaultFields, RowsLieWhereTheirTypesSay) {
  EXPECT_THAT(numbers<int8_t>(for__i_fmt_table, 0, 13),
              ElementsAre(7, 7, 7, 7, 12, 12, 23, 23, 12, 7, 7, 12, 23));
  // Rows here hold four numbers and row 0 belongs to code 25, so code 48 starts at number 4 * 23 =
  // 92. The twelve numbers are three rows: 25 311 16 2, then 42 311 33 3, then 42 4935 33 3.
  EXPECT_THAT(numbers<int16_t>(for__fedg_fmt_table, 4 * (48 - 25), 12),
              ElementsAre(25, 311, 16, 2, 42, 311, 33, 3, 42, 4935, 33, 3));
  EXPECT_THAT(numbers<int8_t>(for__oz_fmt_table, 46, 13),
              ElementsAre(23, 44, 23, 44, 44, 44, 44, 0, 0, 0, -1, -1, 0));
  EXPECT_THAT(numbers<int16_t>(for__b_fmt_table, 13, 6), ElementsAre(33, 17, 17, 33, 65, 0));
  EXPECT_THAT(numbers<uint8_t>(for__wfs_table, 4 * 28, 8), ElementsAre(14, 7, 2, 35, 14, 7, 2, 35));
  EXPECT_THAT(numbers<uint8_t>(for__wfs_msf_table, 4 * 28, 8),
              ElementsAre(16, 6, 2, 35, 16, 6, 2, 35));
  EXPECT_THAT(numbers<uint8_t>(for__wfs_table, 4 * 44, 4), ElementsAre(24, 16, 3, 35));
  EXPECT_THAT(numbers<uint8_t>(for__wfs_msf_table, 4 * 44, 4), ElementsAre(25, 16, 3, 35));
}

TEST(DefaultFields, OnlyDescriptorsOfOneKindOfNumberCoerce) {
  // Going through every code also catches a map set where null is expected.
  for (int code = 0; code < FOR_FMT_CODE_COUNT; ++code) {
    auto within = [code](int first, int last) { return code >= first && code <= last; };
    const for_type_map* expected = nullptr;
    if (within(20, 22) || within(30, 33) || within(46, 51)) expected = &coerce_integer_to_float;
    if (within(24, 25) || within(36, 38)) expected = &coerce_floating_to_integer;
    // Compares addresses: the entry must be that very map, not an equal copy.
    EXPECT_EQ(for__coerce_data_types.of[code], expected) << code;
  }
  EXPECT_THAT(numbers<uint8_t>(coerce_integer_to_float, 8, 10),
              ElementsAre(0, 26, 26, 48, 48, 0, 0, 0, 26, 48));
  EXPECT_THAT(numbers<uint8_t>(coerce_floating_to_integer, 44, 6),
              ElementsAre(0, 11, 11, 0, 11, 0));
}

}  // namespace
