// Character operators and intrinsics.
#include "tavrun/character.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "support/child.h"

namespace {

// A value with nothing after it, so that the sanitizers catch a read past its end.
struct Value {
  std::unique_ptr<char[]> bytes;
  int32_t length;

  // The buffer has exactly the size of the text, with no terminator. The constructors are implicit
  // so that tables can list plain strings; a text with a zero byte must come as a `std::string`
  // with its length.
  Value(const std::string& text) : bytes(new char[text.size()]), length(int32_t(text.size())) {
    text.copy(bytes.get(), text.size());
  }
  Value(const char* text) : Value(std::string(text)) {}

  // Gives a writable pointer even from a const value, so a `Value` can also serve as the
  // destination of a call.
  char* at() const { return bytes.get(); }
  std::string text() const { return {at(), size_t(length)}; }
};

std::string blanks(size_t count) { return std::string(count, ' '); }

void expect_order(const Value& a, const Value& b, int order, int difference) {
  SCOPED_TRACE("'" + a.text() + "' and '" + b.text() + "'");
  // The order matters: an entry's index is the code by which `for_cpstr` selects the same
  // relation.
  const std::pair<decltype(&for_cpstr_gt), bool> relations[] = {
      {for_cpstr_gt, order > 0},  {for_cpstr_lt, order < 0},  {for_cpstr_eq, order == 0},
      {for_cpstr_ne, order != 0}, {for_cpstr_ge, order >= 0}, {for_cpstr_le, order <= 0}};
  for (int code = 0; auto [relation, holds] : relations) {
    EXPECT_EQ(relation(a.at(), a.length, b.at(), b.length), holds) << code;
    EXPECT_EQ(for_cpstr(a.at(), a.length, b.at(), b.length, code++), holds);
  }
  EXPECT_EQ(for__strncmp(a.at(), b.at(), a.length, b.length), difference);
  const std::pair<decltype(&for_llt), bool> lexical[] = {{for_llt, difference < 0},
                                                         {for_lle, difference <= 0},
                                                         {for_lgt, difference > 0},
                                                         {for_lge, difference >= 0}};
  for (auto [relation, holds] : lexical)
    EXPECT_EQ(relation(a.at(), a.length, b.at(), b.length), -holds);
}

TEST(CharacterCompare, PadsWithBlanksAndOnlyTheLexicalFormsAreSigned) {
  const struct {
    Value a, b;
    // `order` compares unsigned bytes and `difference` subtracts signed ones, so they can
    // disagree: 0xE9 is 233 for the first and -23 for the second. The shorter value is padded, so
    // "AB" against "AB" with a tab compares a blank with the tab, 32 - 9 = 23.
    int order, difference;
  } cases[] = {{"", "", 0, 0},
               {"AB", "AB" + blanks(200), 0, 0},
               {"ABC", "ABE", -1, -2},
               {"B", "AZ", 1, 1},
               {"AB", "AB\t", 1, ' ' - '\t'},
               {"", blanks(150) + "!", -1, -1},
               {"\xE9", "A", 1, -23 - 'A'},
               {"A \xE9", "A", 1, -23 - ' '},
               {std::string("A\0B", 3), std::string("A\0C", 3), -1, -1}};
  for (const auto& c : cases) {
    expect_order(c.a, c.b, c.order, c.difference);
    expect_order(c.b, c.a, -c.order, -c.difference);
  }
}

TEST(CharacterCompare, AnUnknownRelationIsAnInternalError) {
  // The known codes are 0 to 5, so 6 is the first unknown one. The error ends the process, hence
  // the child.
  const auto result = support::run_child([] { for_cpstr("A", 1, "A", 1, 6); });
  EXPECT_EQ(result.status, 8);
  EXPECT_THAT(result.err, testing::HasSubstr("file for_f90str, line 603"));
}

TEST(CharacterAssign, CutsOrPads) {
  // The piece of length -3 adds nothing, so the pieces join to "abcde".
  const for_string_piece pieces[] = {{"ab", 2}, {"x", -3}, {"cde", 3}};
  for (size_t length = 0; length <= 7; ++length) {
    // Lengths below 5 cut the text and lengths 6 and 7 pad it. The question mark just behind must
    // survive.
    const std::string expected = std::string("abcde  ", length) + "?";
    std::string joined(length + 1, '?'), copied = joined;
    for_concat(pieces, 3, joined.data(), length);
    for_cpystr(copied.data(), length, "abcde", 5, 0);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(copied, expected);
  }
  std::string text = "abcde";
  // With no pieces the result is left untouched, not blanked. The next call then copies "ab" one
  // place up over itself, where a plain forward loop would give "aaa", and its last argument of 1
  // pads with zero bytes.
  for_concat(pieces, 0, text.data(), 5);
  for_cpystr(&text[1], 4, &text[0], 2, 1);
  EXPECT_EQ(text, std::string("aab\0\0", 5));
}

TEST(CharacterAssign, APieceMayOverlapTheResultFromEitherSide) {
  for (size_t length : {10, 256, 257, 5000}) {
    std::string before;
    while (before.size() < length + 4) before += char('a' + before.size() % 23);
    for (size_t start : {0, 2, 4}) {
      std::string text = before;
      const for_string_piece pieces[] = {{"12345", 5}, {&text[start], int64_t(length)}};
      // The result starts at index 2, so the second piece begins before, at or after it. Writing
      // "12345" first would destroy characters that are still to be read. The piece is cut to
      // `length - 5`, and the two characters behind the result stay.
      for_concat(pieces, 2, &text[2], length);
      EXPECT_EQ(text, "ab12345" + before.substr(start, length - 5) + before.substr(length + 2));
    }
  }
}

TEST(CharacterBlanks, AreFoundAtEveryDistanceFromTheEnds) {
  for (size_t trailing = 0; trailing < 900; ++trailing) {
    const size_t leading = trailing * 7 % 300;
    // The word begins with a tab and contains a blank, neither of which may be trimmed.
    const std::string word = "\t a", text = blanks(leading) + word + blanks(trailing);
    const Value from = text, to = std::string(text.size() + 1, '?'), left = text, right = text;
    const int32_t trimmed = leading + word.size();
    EXPECT_EQ(for_len_trim(from.at(), from.length), trimmed);
    EXPECT_EQ(for_trim(to.at(), to.length, from.at(), from.length), trimmed);
    // `for_trim` writes only the trimmed part and does not pad, so the question marks behind it
    // remain.
    EXPECT_EQ(to.text(), blanks(leading) + word + std::string(trailing + 1, '?'));
    EXPECT_EQ(for__trim(from.at(), from.length, to.at()), trimmed);
    // `for__trim` ends its output with a zero byte and drops the leading blanks, although the
    // length it returned counts them.
    EXPECT_EQ(to.at(), word);
    for_adjustl(left.at(), left.length, left.at(), left.length);
    EXPECT_EQ(left.text(), word + blanks(leading + trailing));
    for_adjustr(right.at(), right.length, right.at(), right.length);
    EXPECT_EQ(right.text(), blanks(leading + trailing) + word);
  }
}

TEST(CharacterBlanks, AValueMayBeAllBlanksOrEmpty) {
  const Value from = blanks(144);
  for (int32_t length : {144, 1, 0, -5}) {
    char to[] = "?";
    EXPECT_EQ(for_len_trim(from.at(), length), 0);
    EXPECT_EQ(for_trim(to, 1, from.at(), length), 0);
    EXPECT_STREQ(to, "?");
    // A value of blanks returns 1 and an empty or negative length returns 0, but the zero byte is
    // written in both cases.
    EXPECT_EQ(for__trim(from.at(), length, to), length > 0);
    EXPECT_STREQ(to, "");
  }
}

// Every string of up to `longest` characters from `alphabet`.
std::vector<std::string> all_strings(std::string_view alphabet, size_t longest) {
  std::vector<std::string> all = {""};
  // The list grows while it is read, shortest strings first. On reaching the first string of full
  // length, all the others of that length are already there. Indexing is needed because appending
  // may move the elements.
  for (size_t i = 0; all[i].size() < longest; ++i) {
    for (char c : alphabet) all.push_back(all[i] + c);
  }
  return all;
}

int32_t position(size_t offset) { return int32_t(offset + 1); }  // npos gives 0

TEST(CharacterSearch, EveryEntryAgreesWithTheStandardLibrary) {
  for (const std::string& text : all_strings({"a\0\xE9", 3}, 4)) {
    for (const std::string& other : all_strings({"a\0\xE9", 3}, 3)) {
      const Value a = text, b = other;
      const auto run = [&](auto entry, auto... back) {
        return int32_t(entry(a.at(), a.length, b.at(), b.length, back...));
      };
      const auto expect = [&](auto either, auto from_zero, auto backward, size_t first,
                              size_t last) {
        // `from_zero` counts from 0 and gives -1 for no match, hence the + 1. The flag 2 shows
        // that a value other than 1 also selects the backward search.
        EXPECT_EQ(std::tuple(run(either, 0), run(from_zero) + 1, run(either, 2), run(backward)),
                  std::tuple(position(first), position(first), position(last), position(last)))
            << testing::PrintToString(std::pair(text, other));
      };
      // An empty pattern is found at 1 going forward and just past the end, at length + 1, going
      // backward.
      expect(for_f90_index, for_string_index, for_index_back, text.find(other), text.rfind(other));
      expect(for_f90_scan, for_string_search, for_scan_back, text.find_first_of(other),
             text.find_last_of(other));
      expect(for_f90_verify, for_string_verify, for_verify_back, text.find_first_not_of(other),
             text.find_last_not_of(other));
      ASSERT_EQ(run(for_index), position(text.find(other)));
      ASSERT_EQ(for_index_ssll(a.at(), b.at(), a.length, b.length), run(for_index));
    }
  }
}

TEST(CharacterSearch, BackwardIndexFindsPatternsThatRepeatThemselves) {
  for (auto [alphabet, longest] : {std::pair{"ab", 11}, std::pair{"abc", 7}}) {
    const std::vector<std::string> patterns = all_strings(alphabet, longest - 3);
    for (const std::string& text : all_strings(alphabet, longest)) {
      for (const std::string& sub : patterns) {
        // A plain comparison keeps some 2.5 million cases fast, and a message is built only on
        // failure.
        if (for_index_back(text.data(), text.size(), sub.data(), sub.size()) !=
            position(text.rfind(sub))) {
          FAIL() << sub << " in " << text;
        }
      }
    }
  }
}

TEST(CharacterSearch, BackwardIndexFindsAMatchAtAnyOffsetAmongNearMisses) {
  for (size_t offset = 0; offset < 70; ++offset) {
    // The filler has "s-b", which matches "sub" at both ends but not in the middle, and an "s" and
    // a "b" set too far apart.
    std::string text;
    while (text.size() < 72) text += "s-b  sxxb";
    const Value value = text.replace(offset, 3, "sub");
    EXPECT_EQ(for_index_back(value.at(), value.length, "sub", 3), position(offset));
    EXPECT_EQ(for_index_back(value.at(), value.length, "sob", 3), 0);
  }
}

// A search that compares the pattern afresh at each place would take hours.
TEST(CharacterSearch, BackwardIndexIsLinearAndNeedsNoMemory) {
  const std::string run(1 << 20, 'a');
  // The only match is at position 2, behind the "x". Before reaching it, a naive backward search
  // compares about a million equal letters at each of some two million places.
  const std::string sub = run + "b" + run, text = "x" + sub + run + run;
  const auto result = support::run_child([&] {
    const rlimit nothing = {0, 0};
    // The strings exist before the limit is set, so only an allocation by the search itself would
    // fail. `_exit` then skips exit handlers and hands the position back as the status.
    setrlimit(RLIMIT_AS, &nothing);
    _exit(for_index_back(text.data(), text.size(), sub.data(), sub.size()));
  });
  EXPECT_EQ(result.status, 2);
}

TEST(CharacterCodes, AreUnsignedBytes) {
  char c = 0;
  // 321 is 256 + 65, and only the low byte, 65, is kept.
  const int32_t code = 321;
  for_char(&c, 1, &code);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(for_ichar("\xFF"), 255);
  EXPECT_EQ(for_length("ab ", 3), 3);
}

}  // namespace
