#include <gtest/gtest.h>

#include "support/fortran.h"
#include "support/scratch_folder.h"

namespace {

using namespace fortran;

TEST(Open, StatusDecidesWhetherTheFileMayExist) {
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "OLD"}}), 29);
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 0);
  EXPECT_EQ(close_unit(10), 0);
  support::make_file("a", "kept");
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}}), 10);
  EXPECT_EQ(support::file_bytes("a"), "kept");
  EXPECT_EQ(open_unit(10, {{FOR_KEY_FILE, "a"}, {FOR_KEY_STATUS, "replace  "}}), 0);
  EXPECT_EQ(close_unit(10), 0);
  EXPECT_EQ(support::file_bytes("a"), "");
}

}  // namespace
