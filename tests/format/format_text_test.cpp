// Formats given as text: their grammar, groups and reversion, and the unit's memory of them.
#include <gmock/gmock.h>
#include <malloc.h>

#include <random>

#include "support/formatted.h"
#include "support/reports.h"

namespace {

using namespace fortran;
using support::make_file;

// Each format writes the one value 7. Blanks count for nothing outside strings, even between the
// digits of a number, so "i 1 2" is I12, and text after the closing parenthesis is passed over. 3H
// takes the next three characters, a parenthesis among them, and H without a count takes one. `$`
// and the backslash leave out the newline.
TEST(FormatText, EveryWayToWriteADescriptor) {
  const std::pair<const char*, const char*> cases[] = {
      {"  ( 2 x , i 1 2 )junk", "             7\n"},
      {"(\tI2,)", " 7\n"},
      {"(I2.)", " 7\n"},
      {"(0(I2))", " 7\n"},
      {"(XI1)", " 7\n"},
      {"(I1'a'\"b\"3H,) H!)", "7ab,) !\n"},
      {"('IT''S',\"\"\"\",'''',I1)", "IT'S\"'7\n"},
      {"(' D1 - D2', '', ' | ulp', \"\", I2)", " D1 - D2 | ulp 7\n"},
      {"(I1/'a'2/'b')", "7\na\n\nb\n"},
      {"(I1,:'more')", "7\n"},
      {"(I1$)", "7"},
      {"(I1\\)", "7"},
      {"(S P I2)", "+7\n"},
      {"(+1P,-128P,P,BNBZ,RU,RD,RZ,RN,RC,RP,DC,DP,SP,SS,S,I2)", " 7\n"},
      {"((((((((I1))))))))", "7\n"},
      {"(*(I1))", "7\n"},
  };
  for (auto [format, expected] : cases) EXPECT_EQ(written(format, 7), expected) << format;
}

// Nothing may be written before the error is found, so the status is the whole result. Nine levels
// of parentheses are one more than the eight accepted above. The large numbers lie just past a
// limit: 4294967297 would be 1 if cut to 32 bits, 257 would be 1 in one byte, and 128 is past a
// signed byte.
TEST(FormatText, SyntaxErrors) {
  for (const char* format :
       {"", "I5", "(", "(I5", "('abc)", "(9Habc)", "(0H)", "(2'a')", "(2'')", "(F10)", "(E10)",
        "(G10)", "(F10.)", "(E0.2)", "(A0.5)", "(A5.2)", "(F5.2.1)", "(F5.2E1)", "(E9.2E)",
        "(E9.2E1E1)", "(0I5)", "(0X)", "(I5I5)", "(I52X)", "(T)", "(2T5)", "(2Q)", "(2DC)",
        "(DCF5.1)", "(RX)", "(-I5)", "(-P)", "(--1P)", "(-2(I5))", "(5,I5)", "(5)", "(I5;)",
        "(*(I5),A)", "(*(*(I5)))", "(*I5)", "(2*(I5))", "(((((((((I1)))))))))", "(G0.3E2)",
        // Numbers too large for their fields.
        "(I4294967297)", "(2147483648I1)", "(F300.256)", "(I1.257)", "(E9.2E256)", "(128P,I1)"}) {
    EXPECT_EQ(written(format, 7), "<62>") << format;
  }
}

TEST(FormatText, ACompiledFormatStaysBelow32768Bytes) {
  // The longest literal that fits has 32764 - 24 - 4 = 32736 characters; one more must fail.
  const std::string longest(32764 - 2 * 12 - 4, 'x');
  EXPECT_EQ(written("('" + longest + "')"), longest + "\n");
  EXPECT_EQ(written("('" + longest + "x')"), "<62>");
  // 65537 would be 1 if the length were cut to 16 bits, and the format would then pass.
  EXPECT_EQ(written("('" + std::string(65537, 'x') + "')"), "<62>");
}

TEST(FormatText, AProgramThatTakesNoConditionIsShownThePlace) {
  auto report = [](const std::string& format) {
    std::string file(4, ' ');
    // The error ends the program that meets it, so it happens in a child process, whose status and
    // error output are compared.
    const auto child =
        support::run_child([&] { write_internal(Statement{.flags = 0}, format, file); },
                           support::without_tracebacks());
    EXPECT_EQ(child.status, 62);
    return child.err;
  };
  const std::string near = "vostra: info (58): format syntax error at or near ";
  const std::string severe =
      "vostra: severe (62): syntax error in format, unit -5, file "
      "Internal Formatted Write or ENCODE\n";
  // The excerpt starts at the character that could not be read and runs to the end of the text,
  // trailing blanks included, but is cut at 80 characters. The last case has the severe message
  // alone.
  EXPECT_EQ(report("(I5,k3)"), near + "k3)\n" + severe);
  EXPECT_EQ(report("(F5) "), near + ") \n" + severe);
  EXPECT_EQ(report(" " + std::string(90, 'x')), near + std::string(80, 'x') + "\n" + severe);
  EXPECT_EQ(report("(F5,I1)"), severe);
}

// Five values go through each format. Reversion returns to the last group at the outer level, with
// its count: the fourth case writes "1ab2b3c" and goes on with 2('b',(I1)), giving "b4b5c". SP
// stays in force across it. Status 105 is for formats whose repeated part can take no item and
// would go round forever.
TEST(Groups, RepeatAndRevert) {
  const std::pair<const char*, const char*> cases[] = {
      {"(I1)", "1\n2\n3\n4\n5\n"},
      {"(2I2,'.')", " 1 2.\n 3 4.\n 5\n"},
      {"(I2,(1X,I1))", " 1 2\n 3\n 4\n 5\n"},
      {"((I1),'a',2('b',(I1)),'c')", "1ab2b3c\nb4b5c\n"},
      {"(2(2(I1,'-'),'|'),I1)", "1-2-|3-4-|5\n"},
      {"(2(I1,2(1X)))", "1  2\n3  4\n5\n"},
      {"(2I1,SP,(I2))", "12+3\n+4\n+5\n"},
      {"(*(I0,:,','))", "1,2,3,4,5\n"},
      {"('none')", "<105>"},
      {"(I1,2(1X))", "<105>"},
      {"(I1,*('x'))", "<60>"},
      {"(I1,(*(1X)))", "<60>"},
  };
  for (auto [format, expected] : cases) {
    EXPECT_EQ(written(format, 1, 2, 3, 4, 5), expected) << format;
  }
}

TEST(Groups, CountsGoBeyondSixteenBits) {
  // More than 65535 items: a count cut to 16 bits would be 4464.
  const std::vector<int32_t> ones(70'000, 1);
  const std::string record = std::string(ones.size(), '1') + "\n";
  EXPECT_EQ(written("(*(I0,:))", ones), record);
  EXPECT_EQ(written("(70000(I1))", ones), record);
}

TEST(FormatMemory, AFormatIsKnownByItsTextAlone) {
  std::string format = "(I1)      ", file(30, ' ');
  for (int round = 0; round < 3; ++round) {
    for (size_t w = 1; w <= 20; ++w) {
      // Each format is written over the last one in the same storage, so a format remembered by
      // its address would give the old width. Three rounds return to every text after the others
      // have been used.
      std::snprintf(format.data(), format.size(), "(I%zu)", w);
      // The second time meets a text that the unit has just seen.
      for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(write_internal(Statement{}, format, file, 7), 0);
        ASSERT_EQ(file.find('7'), w - 1);
      }
      // Same address and same beginning but no closing parenthesis: it must not be taken for the
      // whole format.
      EXPECT_EQ(write_internal(Statement{}, std::string_view(format).substr(0, 3), file, 7), 62);
    }
  }
}

TEST(FormatMemory, FormatsOfOneLengthDifferingInOneCharacterAreTwo) {
  std::string file(24, ' ');
  for (size_t length = 0; length <= 20; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'a'), other = text;
      other[at] = 'b';
      // Going back to the first text shows that the second did not take its place. The differing
      // character visits every position, so a comparison that skips one would be found out.
      for (const std::string& literal : {text, other, text}) {
        ASSERT_EQ(write_internal(Statement{}, "('" + literal + "')", file), 0);
        EXPECT_EQ(file, literal + std::string(24 - length, ' ')) << length << ' ' << at;
      }
    }
  }
}

// An empty string takes none of the record's characters, as a longer one takes as many as it has.
TEST(FormatText, AnEmptyStringWritesNothingAndReadsNothing) {
  EXPECT_EQ(written("('')"), "\n");
  EXPECT_EQ(written("(2('',I1,\"\"))", 1, 2), "12\n");
  std::string file = "567";
  int32_t first = 0, second = 0;
  // I1 reads 5, 'x' passes over the 6 and the second I1 reads 7. An empty string that took a
  // character would shift both numbers.
  ASSERT_EQ(read_internal(Statement{}, "('',I1,'','x',I1,'')", file, first, second), 0);
  EXPECT_EQ(first * 10 + second, 57);
}

TEST(FormatMemory, InputIntoAStringDoesNotOutlastItsStatement) {
  std::string file = "xyz5";
  int32_t n = 0;
  // On input the string 'abc' stands over "xyz". The same text used for output next must still
  // write "abc".
  ASSERT_EQ(read_internal(Statement{}, "('abc',I1)", file, n), 0);
  ASSERT_EQ(write_internal(Statement{}, "('abc',I1)", file, n), 0);
  EXPECT_EQ(file, "abc5");
}

TEST(FormatMemory, TheTextMayBeOverwrittenWhileItsStatementRuns) {
  std::string both = "(I2,'ab',I2)";
  // The format is also the file, and both are 12 characters long: the record replaces the text
  // that describes it.
  ASSERT_EQ(write_internal(Statement{}, both, both, 1, 2), 0);
  EXPECT_EQ(both, " 1ab 2      ");
}

TEST(FormatMemory, DoesNotGrowWithTheStatements) {
  // Every statement has a format of its own. All numbers from 1000 to 4999 have four digits, so
  // the texts of both batches are equally long and the heap can be compared to the byte.
  auto write_many = [](int first) {
    for (int i = first; i < first + 2000; ++i)
      write_formatted(10, "(I0,'" + std::to_string(i) + "')", i);
  };
  // The first batch brings the memory of formats to its full size before the heap is measured.
  write_many(1000);
  const size_t before = mallinfo2().uordblks;
  write_many(3000);
  EXPECT_EQ(mallinfo2().uordblks, before);
}

// The sanitizers watch over this one.
TEST(FormatText, AnyTextGivesAResultOrANumberedErrorAndFreesTheUnit) {
  // The comma is repeated so that it is drawn more often, which makes more of the formats well
  // formed.
  const char* const pieces[] = {"(",      ")",       ",",  ",",   ",",  ",",    "/",     ":",
                                "$",      "*(",      "2",  "9",   "0",  ".",    "-",     "I",
                                "I0",     "A",       "A9", "L2",  "Z0", "B3.9", "F5.1",  "F0.9",
                                "G0",     "ES9.1E1", "EN", "Q",   "P",  "X",    "T300,", "TL7,",
                                "TR200,", "BZ",      "DC", "'s'", "H"};
  make_file("in.txt", "12,5 T\n\n1.5e3abc\n");
  std::mt19937 random(1);
  for (int trial = 0; trial < 20'000; ++trial) {
    std::string format = "(";
    // Adds one to eight pieces.
    for (int n = random() % 8; n >= 0; --n) format += pieces[random() % std::size(pieces)];
    // The second parenthesis closes a group that "*(" may have opened; if there is none, it is
    // text after the end.
    format += "))";
    const Statement external = {10, iostat | (trial % 2 ? FOR_IO_STD_STYLE : 0)};
    std::string file = "12 4.5 T9999", text = "abc";
    int16_t n = 5;
    double x = 1e100;
    const Item records = character_array(file, 6);
    ASSERT_EQ(open_unit(10, {{FOR_KEY_FILE, "in.txt"}, {FOR_KEY_STATUS, "OLD"}}, external.flags),
              0);
    // The elements of a braced list are evaluated from left to right, so the two reads come first
    // and the writes use whatever they left in `n`, `x` and `text`.
    for (const int32_t status : {read_formatted(external, format, n, x, text),
                                 read_internal(external, format, records, x, text, n),
                                 write_formatted(11, format, n, x, text),
                                 write_internal(external, format, records, text, n, x)}) {
      ASSERT_THAT(status, testing::AnyOfArray({0, -1, 27, 60, 61, 62, 63, 64, 66, 67, 105}))
          << format;
    }
    // Closing fails to give 0 if a statement that ended in an error still holds the unit.
    ASSERT_EQ(close_unit(10), 0);
  }
}

}  // namespace
