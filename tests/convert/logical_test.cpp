// Logical values to and from text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrun/convert_integer.h"

namespace {

constexpr cvt_options tf = CVT_OPT_LOGICAL_TF;
constexpr cvt_options words = CVT_OPT_LOGICAL_WORDS;
constexpr cvt_options digit = 0;
constexpr cvt_options negative = 0x80000000;

TEST(LogicalText, Output) {
  // The letters follow the lowest bit, so 2 is F, while the words count any nonzero value as true.
  // If both options are set the letter wins. The digit form is inverted: 1 gives "0" and 2 gives
  // "1". A width of zero succeeds whatever the options are.
  const struct {
    uint32_t value;
    cvt_options opts;
    std::string field;  // '?' where it is left alone
    int status = CVT_TEXT_OK;
  } cases[] = {
      {1, tf, "  T"},
      {2, tf, "  F"},
      {~0u, tf | words, "T"},
      {1, negative, ""},
      {2, words, "  TRUE"},
      {0, words, "FALSE"},
      {0, words, "****", CVT_TEXT_FIELD_OVERFLOW},
      {1, digit, " 0"},
      {2, digit, " 1"},
      {1, 1, "??"},
      {1, negative | tf, "??", CVT_TEXT_BAD_OPTIONS},
  };
  for (const auto& c : cases) {
    const int w = int(c.field.size());
    // The extra column behind the field must still be '?' afterwards, which catches a write past
    // the width.
    std::string narrow(w + 1, '?'), wide = narrow;
    EXPECT_EQ(cvt_boolean_to_text(c.value, w, c.opts, narrow.data()), c.status);
    EXPECT_EQ(cvt_boolean64_to_text(c.value, w, c.opts, wide.data()), c.status);
    EXPECT_EQ(narrow, c.field + '?');
    EXPECT_EQ(wide, narrow);
  }
  // The null destination is fine because a negative width is refused before anything is written.
  EXPECT_EQ(cvt_boolean_to_text(1, -1, tf, nullptr), CVT_TEXT_BAD_LENGTH);
}

// The same 2 prints T or F depending on the extended options alone.
TEST(LogicalText, NonzeroIsTrueOnlyWhereAskedFor) {
  std::string field(4, '?');
  cvt_boolean_to_text_ex(2, 4, tf, field.data(), {CVT_EXT_KIND, CVT_EXT_ALT_FORM});
  EXPECT_EQ(field, "   T");
  cvt_boolean_to_text_ex(2, 4, tf, field.data(), {CVT_EXT_KIND, CVT_EXT_MINUS_ZERO});
  EXPECT_EQ(field, "   F");
  // The low 32 bits of 2^40 are zero, so a routine that cut the value short would print FALSE.
  cvt_boolean64_to_text(uint64_t{1} << 40, 4, words, field.data());
  EXPECT_EQ(field, "TRUE");
}

TEST(LogicalText, Input) {
  // True is stored as all ones with the letter options, and as 1 in the digit form, where "0" is
  // the true one. One point may precede the letter, and what follows the letter is ignored.
  const struct {
    std::string_view text;
    cvt_options opts;
    int64_t value;
    int status = CVT_TEXT_OK;
  } cases[] = {
      {"  .TRUE.", tf, -1},
      {"t,", words, -1},
      {"f", tf, 0},
      {".FT", tf, 0},
      {"   ", tf, 0},
      {".", tf, 0, CVT_TEXT_INVALID},
      {". T", tf, 0, CVT_TEXT_INVALID},
      {"..T", tf, 0, CVT_TEXT_INVALID},
      {"1", tf, 0, CVT_TEXT_INVALID},
      {" 0", digit, 1},
      {"1", digit, 0},
      {"", digit, 0},
      {"  ", digit, 0, CVT_TEXT_INVALID},
      {"T", digit, 0, CVT_TEXT_INVALID},
      {"T", 1, 0},
      {"T", negative | tf, 0, CVT_TEXT_BAD_OPTIONS},
  };
  uint32_t narrow;
  uint64_t wide;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<char> field(c.text.begin(), c.text.end());
    // Failing cases expect 0, so the 77 exposes a result that was never stored.
    wide = narrow = 77;
    EXPECT_EQ(cvt_text_to_boolean(field.data(), field.size(), c.opts, &narrow), c.status);
    EXPECT_EQ(cvt_text_to_boolean64(field.data(), field.size(), c.opts, &wide), c.status);
    // The signed cast turns all ones into -1 at either size.
    EXPECT_EQ(int32_t(narrow), c.value);
    EXPECT_EQ(int64_t(wide), c.value);
  }
  EXPECT_EQ(cvt_text_to_boolean("T", -1, tf, &narrow), CVT_TEXT_BAD_LENGTH);
}

}  // namespace
