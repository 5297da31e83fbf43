// List-directed WRITE.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "listnml/failed.h"
#include "support/child.h"
#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "support/values_of_type.h"
#include "tavrun/list_io.h"

namespace {

using namespace fortran;
using namespace support;
using Complex = std::complex<float>;
using std::string;

// Writes values through the runtime's list-directed WRITE entry points and compares the resulting
// bytes with exact text. External cases go through written(), which opens a fresh "out" on one
// shared unit number, runs a statement, closes the unit and returns the file's bytes with the
// IOSTAT text appended. Internal cases go through written_into(), which passes a character array
// first and the values in a second call. Round-trip cases reopen "out" with STATUS "OLD" and read
// it with the matching READ. Since the tests share the unit and the file name, a unit has to be
// closed before its file is read or opened again.
constexpr int32_t unit = 10;
constexpr for_io_stmt_flags compact = FOR_IO_HIGH_BITS | FOR_IO_COMPACT_G;

// The text must not be longer than the width: the subtraction is unsigned, so a longer text would
// wrap round to a huge count of blanks.
string right(size_t width, const string& text) { return string(width - text.size(), ' ') + text; }
string i12(int value) { return right(12, std::to_string(value)); }

// Returns void because ASSERT_EQ needs that. A failed open therefore leaves only this function,
// and the caller goes on. The keys come by value, so adding the file name does not touch the
// caller's list.
void open_new(Keys keys, for_io_stmt_flags flags) {
  // A file left by an earlier test would otherwise still be there when the unit is opened.
  std::remove("out");
  ASSERT_EQ(open_unit(unit, keys.add({FOR_KEY_FILE, "out"}), iostat | flags), 0);
}

// Closes before reading, so that the bytes are those of the finished file. EXPECT_EQ is used since
// ASSERT_EQ cannot stand in a function that returns a value.
string closed_file() {
  EXPECT_EQ(close_unit(unit), 0);
  return support::file_bytes("out");
}

// The file after one WRITE, and the IOSTAT value if there is one.
string written(const Items& items, const Keys& open = {}, for_io_stmt_flags flags = 0) {
  open_new(open, flags);
  // The flags go to both the OPEN and the WRITE, and iostat makes an error come back as a status.
  // failed() turns that status into a suffix such as "<66>", so one string comparison checks
  // output and error together.
  const int32_t status = Statement{unit, iostat | flags}.run(for_write_seq_lis, items);
  return closed_file() + failed(status);
}

// The same for an internal file that held only '#'.
string written_into(size_t records, size_t length, const Items& items,
                    for_io_stmt_flags flags = 0) {
  // The '#' filling tells a record that the WRITE blanked or filled from one that it never
  // reached.
  string file(records * length, '#');
  Statement write = {FOR_UNIT_INTERNAL, iostat | flags};
  // The first call hands over only the file; more() keeps the statement open for the values, which
  // follow in the xmit call.
  EXPECT_EQ(write.run_internal(for_write_int_lis, Items(character_array(file, length)).more()), 0);
  const int32_t status = write.xmit(for_write_int_lis_xmit, items);
  return file + failed(status);
}

// As wide as its field, with a sign, 17 digits and an exponent of three.
constexpr std::complex<double> widest = {-0x1p100, 1};
// These are 45 columns: a blank, the parentheses and comma, 24 characters for the first part and
// 17 for the second. An internal file of widest_text.size() thus has room for this value and
// nothing else.
const string widest_text = " (-1.2676506002282294E+030,1.000000000000000)";

TEST(ListWrite, EachTypeHasItsField) {
  // A WRITE without items still makes a record, which holds only the leading blank.
  EXPECT_EQ(written(Items()), " \n");
  EXPECT_EQ(written(Items(int8_t{-128}, uint8_t{200}, int16_t{7}, 0, INT64_MIN, UINT64_MAX)),
            " -128  200      7           0  -9223372036854775808  18446744073709551615\n");
  // A logical is not true merely for being nonzero: 2 prints as F and 1 as T.
  EXPECT_EQ(written(Items(true_value, Logical<int8_t>{2}, Logical<int64_t>{1})), " T F T\n");
  // A REAL(4) field has 15 columns in either form. 1.5 takes three blanks, eight characters and
  // four trailing blanks where an exponent would stand; -1e10 takes one blank and fourteen
  // characters.
  EXPECT_EQ(written(Items(1.5f, -1e10f, 0.f, 0.1)),
            "   1.500000     -1.0000000E+10  0.0000000E+00  0.100000000000000     \n");
  EXPECT_EQ(written(Items(__float128{2}, HUGE_VALF)),
            "   2.00000000000000000000000000000000       Infinity      \n");
  // Neighbouring strings are joined without a blank, and the number after them brings its own
  // leading blanks.
  EXPECT_EQ(written(Items(Complex(1, -2.5), "ab", "cd", 3)),
            " (1.000000,-2.500000)abcd" + i12(3) + "\n");
  EXPECT_EQ(written(Items("ab", "", "cd")), " abcd\n");
}

// Writes the values of the type, reads them back and writes what was read: the texts agree.

// A vector as an array of the type, which has one or two parts to an element.
template <typename Part>
Item array_of(uint8_t type, bool is_complex, std::vector<Part>& parts) {
  // The item refers to the vector's storage, which is how a READ fills the vector and a later
  // WRITE of the same item shows what was read. The vector must therefore outlive the item and
  // keep its size.
  Item item(parts);
  item.desc.type = type;
  // Describes the same memory as half as many elements of twice the size: eight floats become four
  // complex values. The number of parts has to be even, or the last one would be left out.
  if (is_complex) item.slots[3] /= 2, item.slots[4] *= 2;
  return item;
}

// Compares texts and not values, because a field may hold fewer digits than the value needs.
// DBL_MAX, for one, is written as 1.797693134862315E+308, which reads back as a slightly smaller
// number, yet that number must give the same text again.
template <typename Part>
void expect_read_back(uint8_t type, bool is_complex, for_io_stmt_flags flags,
                      std::mt19937_64& random) {
  SCOPED_TRACE(testing::Message() << "type " << +type << ", flags " << flags);
  std::vector<Part> values = values_of_type<Part>(random);
  Item item = array_of(type, is_complex, values);
  const string text = written(Items().add(item), {}, flags);
  // Fortran fills a field with asterisks when the value does not fit, so a single one means that a
  // field is too narrow.
  ASSERT_EQ(text.find('*'), string::npos) << text;

  std::vector<Part> back(values.size());
  Item read_item = array_of(type, is_complex, back);
  // Opened directly and not with open_new(), which would remove the file that is to be read.
  ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}}, iostat | flags), 0);
  Statement read = {unit, iostat | flags};
  const int32_t status = read.run(for_read_seq_lis, Items().add(read_item));
  ASSERT_EQ(close_unit(unit), 0);
  ASSERT_EQ(status, 0) << text;
  EXPECT_EQ(written(Items().add(read_item), {}, flags), text);
}

TEST(ListWrite, EveryFieldHoldsEveryValueOfItsTypeAndReadsBack) {
  // The fixed seed gives the same values on each run. The generator is passed by reference, so
  // later calls go on in its sequence.
  std::mt19937_64 random(1);
  for (for_io_stmt_flags flags : {for_io_stmt_flags{0}, FOR_IO_ALT_LAYOUTS}) {
    expect_read_back<int8_t>(FOR_TYPE_INTEGER1, false, flags, random);
    expect_read_back<uint8_t>(FOR_TYPE_UNSIGNED1, false, flags, random);
    expect_read_back<int16_t>(FOR_TYPE_INTEGER2, false, flags, random);
    expect_read_back<uint16_t>(FOR_TYPE_UNSIGNED2, false, flags, random);
    expect_read_back<int32_t>(FOR_TYPE_INTEGER4, false, flags, random);
    expect_read_back<uint32_t>(FOR_TYPE_UNSIGNED4, false, flags, random);
    expect_read_back<int64_t>(FOR_TYPE_INTEGER8, false, flags, random);
    expect_read_back<uint64_t>(FOR_TYPE_UNSIGNED8, false, flags, random);
    expect_read_back<float>(FOR_TYPE_REAL4, false, flags, random);
    expect_read_back<double>(FOR_TYPE_REAL8, false, flags, random);
    expect_read_back<__float128>(FOR_TYPE_REAL16, false, flags, random);
    expect_read_back<float>(FOR_TYPE_COMPLEX, true, flags, random);
    expect_read_back<float>(FOR_TYPE_COMPLEX4, true, flags, random);
    expect_read_back<double>(FOR_TYPE_DOUBLE_COMPLEX, true, flags, random);
    expect_read_back<double>(FOR_TYPE_COMPLEX8, true, flags, random);
    expect_read_back<__float128>(FOR_TYPE_COMPLEX16, true, flags, random);
  }
}

// The largest values and those next to them, written in one rounding mode and read in another: no
// text stands for more than the largest value, which input would refuse.
template <typename Part>
void expect_largest_read_back(uint8_t type, bool is_complex, for_io_stmt_flags flags) {
  // In IEEE formats the bit pattern just below infinity is the largest finite value, and the one
  // below that its neighbour. For a float these are 0x7F7FFFFF and 0x7F7FFFFE. As complex parts,
  // the four values form two pairs.
  const Part max = from_bits<Part>(infinity_bits<Part> - 1);
  const Part below = from_bits<Part>(infinity_bits<Part> - 2);
  std::vector<Part> values = {max, -max, below, -below};
  for (const char* write_mode : {"NEAREST", "UP", "DOWN", "ZERO", "COMPATIBLE"}) {
    // Written once per writing mode and then read in five modes, so each type and layout goes
    // through 25 combinations.
    const string text = written(Items().add(array_of(type, is_complex, values)),
                                {{FOR_KEY_ROUND, write_mode}}, flags);
    for (const char* read_mode : {"NEAREST", "UP", "DOWN", "ZERO", "COMPATIBLE"}) {
      SCOPED_TRACE(testing::Message() << "type " << +type << ", flags " << flags << ", written "
                                      << write_mode << ", read " << read_mode << ": " << text);
      std::vector<Part> back(values.size());
      ASSERT_EQ(
          open_unit(unit,
                    {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ROUND, read_mode}},
                    iostat | flags),
          0);
      const int32_t status = Statement{unit, iostat | flags}.run(
          for_read_seq_lis, Items().add(array_of(type, is_complex, back)));
      ASSERT_EQ(close_unit(unit), 0);
      ASSERT_EQ(status, 0);
    }
  }
}

TEST(ListWrite, LargestValuesReadBackInEveryRoundingMode) {
  for (const char* mode : {"NEAREST", "UP", "COMPATIBLE"}) {
    // DBL_MAX is 1.7976931348623157E+308. Rounded to the 16 digits of the field it would end in
    // 316 and exceed the largest value, so the text ends in 315 even for NEAREST and UP. In the
    // same way -FLT_MAX ends in 234 and not 235.
    EXPECT_EQ(written(Items(DBL_MAX, -FLT_MAX), {{FOR_KEY_ROUND, mode}}),
              "  1.797693134862315E+308 -3.4028234E+38\n");
  }
  for (for_io_stmt_flags flags : {for_io_stmt_flags{0}, FOR_IO_ALT_LAYOUTS}) {
    expect_largest_read_back<float>(FOR_TYPE_REAL4, false, flags);
    expect_largest_read_back<double>(FOR_TYPE_REAL8, false, flags);
    expect_largest_read_back<__float128>(FOR_TYPE_REAL16, false, flags);
    expect_largest_read_back<float>(FOR_TYPE_COMPLEX4, true, flags);
    expect_largest_read_back<double>(FOR_TYPE_DOUBLE_COMPLEX, true, flags);
    expect_largest_read_back<double>(FOR_TYPE_COMPLEX8, true, flags);
    expect_largest_read_back<__float128>(FOR_TYPE_COMPLEX16, true, flags);
  }
}

TEST(ListWrite, AlternateLayoutHasOtherFields) {
  EXPECT_EQ(written(Items(int8_t{1}, 123.5f, Complex(1, 2)), {}, FOR_IO_ALT_LAYOUTS),
            i12(1) + right(16, "123.500000") + right(34, "(1.000000,2.000000)") + "\n");
  // The number takes 12 of the 15 columns and the string fills the other three before it goes on
  // behind a blank. The default layout instead moves a string that does not fit to a new line
  // before splitting it.
  EXPECT_EQ(written(Items(1, "abcdefgh"), {{FOR_KEY_RECL, 15}}, FOR_IO_ALT_LAYOUTS),
            i12(1) + "abc\n defgh\n");
}

TEST(ListWrite, CompactOutputStillCountsWholeFields) {
  // The line breaks by the full widths and not by the shortened text: 12 + 2 + 15 + 15 + 3 * 12 =
  // 80 columns are used up after the 3, so the 4 starts a line although the visible text is far
  // shorter.
  EXPECT_EQ(written(Items(INT32_MIN, true_value, -1.5f, 0.f, 1, 2, 3, 4), {}, compact),
            " -2147483648 T -1.500000 0.000000 1 2 3\n 4\n");
}

TEST(ListWrite, ModesOfTheStatementApplyToItAlone) {
  open_new({}, 0);
  // 2/3 tells the rounding modes apart: DOWN gives 0,6666666 and the unit's own mode 0.6666667.
  // The second statement repeats the items without the modes, to show that none of them stayed
  // with the unit.
  const Items items(1, 2.f / 3, Complex(1, 2));
  Statement{unit}
      .with({{FOR_KEY_DECIMAL, "COMMA"}, {FOR_KEY_ROUND, "DOWN"}, {FOR_KEY_SIGN, "PLUS"}})
      .run(for_write_seq_lis, items);
  Statement{unit}.run(for_write_seq_lis, items);
  EXPECT_EQ(closed_file(),
            "          +1 +0,6666666     (+1,000000,+2,000000)\n"
            "           1  0.6666667     (1.000000,2.000000)\n");
}

TEST(ListWrite, ValueThatDoesNotFitStartsTheNextLine) {
  const std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7}, none;
  const string six = i12(1) + i12(2) + i12(3) + i12(4) + i12(5) + i12(6);
  // The empty array adds nothing. Six fields of 12 make 72 columns, and a seventh would need 84 of
  // the 80.
  EXPECT_EQ(written(Items(none, numbers)), six + "\n" + i12(7) + "\n");
  // The eight characters fill columns 73 to 80 exactly, so the "x" has to start a line and gets
  // the leading blank.
  EXPECT_EQ(written(Items(section(numbers.data(), {{1, 6, 1}}), "12345678", "x")),
            six + "12345678\n x\n");
  // The step of -3 from the last element picks 7, 4 and 1. Their 36 columns and the 20 of the
  // complex value are more than 50.
  EXPECT_EQ(written(Items(section(&numbers[6], {{1, 3, -3}}), Complex(1, 2)), {{FOR_KEY_RECL, 50}}),
            i12(7) + i12(4) + i12(1) + "\n (1.000000,2.000000)\n");
}

TEST(ListWrite, LongStringIsSplitWithABlankOnEachLine) {
  EXPECT_EQ(written(Items(string(80, 'x'))), " " + string(79, 'x') + "\n x\n");
  // The string does not start in the 68 columns left behind the number but on a new line. It is
  // then cut into 79, 79 and 2 characters, and "y" joins the last piece.
  EXPECT_EQ(written(Items(1, string(160, 'x'), "y")),
            i12(1) + "\n " + string(79, 'x') + "\n " + string(79, 'x') + "\n xxy\n");
}

TEST(ListWrite, ComplexValueBreaksOnlyBehindItsComma) {
  // The whole value takes 20 columns, but its first part with the comma takes 11 and the second
  // with its blank 10, so both pieces fit into 14. With 8 columns not even the first piece fits,
  // and nothing is written.
  EXPECT_EQ(written(Items(Complex(1, 2)), {{FOR_KEY_RECL, 14}}), " (1.000000,\n 2.000000)\n");
  EXPECT_EQ(written(Items(Complex(1, 2)), {{FOR_KEY_RECL, 8}}), "<66>");
}

TEST(ListWrite, RecordLengthBoundsEveryField) {
  EXPECT_EQ(written(Items(1.0), {{FOR_KEY_RECL, 5}}), "<66>");
  const Keys fixed = {{FOR_KEY_RECL, 14}, {FOR_KEY_RECORDTYPE, "FIXED"}};
  // FIXED records have no line end, and the second one is padded with a blank to its 14 columns.
  EXPECT_EQ(written(Items("abcdefghijklm", 1, "x"), fixed), " abcdefghijklm" + i12(1) + "x ");
  // The leading blank takes the only column, so there is no room for a character.
  EXPECT_EQ(written(Items("a"), {{FOR_KEY_RECL, 1}, {FOR_KEY_RECORDTYPE, "FIXED"}}), "<66>");
  // The two values are counted as 56 columns, and take 64.
  const Complex wide = {-1e10, -1e10};
  const string pair = " (-1.0000000E+10,-1.0000000E+10)";
  // By the count the integer would still fit, as 56 + 12 = 68. The line really has 64 columns and
  // would grow to 76, beyond the 70 allowed, so the integer has to move to the next line.
  EXPECT_EQ(written(Items(wide, wide, 1), {{FOR_KEY_RECL, 70}}),
            pair + pair + "\n" + i12(1) + "\n");
}

// The line end that follows the text is no part of it.
TEST(ListWrite, ALineHoldsNoMoreColumnsThanRecl) {
  const string x9(9, 'x');
  // In each case the 25 characters split into 9, 9 and 7, because the leading blank or control
  // column counts towards the 10 columns while a line end does not.
  const struct {
    Keys keys;
    string lines;
  } cases[] = {
      {{}, " " + x9 + "\n " + x9 + "\n xxxxxxx\n"},
      {{{FOR_KEY_RECORDTYPE, "STREAM_CRLF"}}, " " + x9 + "\r\n " + x9 + "\r\n xxxxxxx\r\n"},
      {{{FOR_KEY_CARRIAGECONTROL, "NONE"}}, " " + x9 + " " + x9 + " xxxxxxx"},
      {{{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, "\r\n" + x9 + "\r\n" + x9 + "\r\nxxxxxxx\r\n"},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}}, " " + x9 + " " + x9 + " xxxxxxx  "},
  };
  for (const auto& c : cases) {
    // The copy is needed because the cases are const and add() changes the list. The pointer
    // difference prints the index of a failing case.
    EXPECT_EQ(written(Items(string(25, 'x')), Keys(c.keys).add({FOR_KEY_RECL, 10})), c.lines)
        << &c - cases;
  }
  EXPECT_EQ(written(Items(1, 2), {{FOR_KEY_RECL, 12}}), i12(1) + "\n" + i12(2) + "\n");
}

TEST(ListWrite, LinesOfAVeryLongRecordAreNotCutShort) {
  // 65536 is one more than 16 bits can hold; cut to 16 bits it would be 0, and the second value
  // would no longer share the line.
  EXPECT_EQ(written(Items(1, 2), {{FOR_KEY_RECL, 65536}}), i12(1) + i12(2) + "\n");
}

TEST(ListWrite, LaterRecordsShowNothingOfEarlierOnes) {
  // The first record fills all 80 columns and the second is short, so characters left over from
  // the first would show up in the second.
  EXPECT_EQ(written(Items(string(79, 'x'), 1.f, 2.f), {}, compact),
            " " + string(79, 'x') + "\n 1.000000 2.000000\n");
}

TEST(ListWrite, StandardStyleSeparatesAndDelimitsStrings) {
  const Items items("ab", "c\"d", 1, "e");
  const Keys quoted = {{FOR_KEY_DELIM, "QUOTE"}};
  // Without FOR_IO_STD_STYLE the DELIM key has no effect: the strings stay joined and bare.
  EXPECT_EQ(written(items, quoted), " abc\"d" + i12(1) + "e\n");
  EXPECT_EQ(written(items, {}, FOR_IO_STD_STYLE), " abc\"d" + i12(1) + " e\n");
  EXPECT_EQ(written(items, {}, FOR_IO_STD_STYLE | FOR_IO_NO_CHARACTER_SEPARATOR),
            " abc\"d" + i12(1) + "e\n");
  EXPECT_EQ(written(items, quoted, FOR_IO_STD_STYLE), R"( "ab" "c""d")" + i12(1) + " \"e\"\n");
  // A delimited string has no leading blank on its lines, since a READ would take it as part of
  // the string. The opening quote and 79 characters fill the first line, and the other 11 start in
  // column 1 of the next.
  EXPECT_EQ(written(Items(string(90, 'x')), quoted, FOR_IO_STD_STYLE),
            '"' + string(79, 'x') + "\n" + string(11, 'x') + "\"\n");
  string quote_at_the_end = string(89, 'x');
  // The quote at index 78 would be doubled into columns 80 and 81. The pair must stay together, so
  // the first line ends one column short.
  quote_at_the_end[78] = '"';
  EXPECT_EQ(written(Items(quote_at_the_end), quoted, FOR_IO_STD_STYLE),
            '"' + string(78, 'x') + "\n\"\"" + string(10, 'x') + "\"\n");
  EXPECT_EQ(written(Items(string(200, 'x')), quoted, FOR_IO_STD_STYLE),
            '"' + string(79, 'x') + "\n" + string(80, 'x') + "\n" + string(41, 'x') + "\"\n");
}

// Doubled delimiters at every column of a line's end, and strings as long as records and longer.
TEST(ListWrite, DelimitedStringsReadBackWhole) {
  std::vector<string> strings;
  // Moves one quote, then two adjacent ones, across the place where the line ends, so that a pair
  // falls before, on and behind the break.
  for (size_t quote = 70; quote < 90; ++quote) {
    string text(89, 'x');
    text[quote] = '"';
    strings.push_back(text);
    text[quote - 1] = '"';
    strings.push_back(text);
  }
  for (size_t length : {78, 79, 80, 131, 200, 1000}) strings.push_back(string(length, '"'));
  for (size_t length : {131, 200}) strings.push_back(string(length, 'y'));
  const Keys quoted = {{FOR_KEY_DELIM, "QUOTE"}};
  for (const string& text : strings) {
    SCOPED_TRACE(text);
    // The strings hold no '<', so finding one means that an error status was appended.
    ASSERT_EQ(written(Items(1, text, text), quoted, FOR_IO_STD_STYLE).find('<'), string::npos);
    ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}}, iostat), 0);
    // The '?' filling shows any character that the READ did not set.
    string first(text.size(), '?'), second(text.size(), '?');
    int32_t number = 0;
    Statement read = {unit, iostat | FOR_IO_STD_STYLE};
    const int32_t status = read.run(for_read_seq_lis, Items(number, first, second));
    ASSERT_EQ(close_unit(unit), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(first, text);
    EXPECT_EQ(second, text);
  }
}

TEST(ListWrite, ControlColumnNeverTakesACharacterOfAValue) {
  const Keys control = {{FOR_KEY_CARRIAGECONTROL, "FORTRAN"}, {FOR_KEY_DELIM, "QUOTE"}};
  // In Fortran carriage control a '1' in the first column asks for a new page. A blank must take
  // that column, so the "1" comes out as text.
  EXPECT_EQ(written(Items("1", 2), control), "1" + i12(2) + "\r\n");
  EXPECT_EQ(written(Items(1, string(80, '1')), control, FOR_IO_STD_STYLE),
            right(11, "1") + "\r\n\"" + string(77, '1') + "\r\n111\"\r\n");
}

// A doubled delimiter that cannot go to a line whole would be read as the closing one, and the
// columns that a FIXED record has left over as blanks of the string: such a WRITE fails, and one
// that parts no pair reads back. The line of one column beside its control column once took the
// blank in that column for text and began new lines without end.
TEST(ListWrite, ADelimitedStringThatWouldNotReadBackFails) {
  // Written with delimiters, the text is "a""""b""" and has three doubled quotes. In FIXED records
  // of 4 the first holds "a"" and the second ""b, which leaves one column that the next pair
  // cannot use and that would be padded with a blank. With RECL 2 alone the short line is simply
  // ended.
  const string pair = "a\"\"b\"", plain = "abcdefgh";
  const struct {
    Keys keys;
    string text;
    bool fails;
  } cases[] = {
      {{{FOR_KEY_RECL, 1}}, pair, true},
      {{{FOR_KEY_RECL, 2}}, pair, false},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 4}}, pair, true},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 4}}, plain, false},
      {{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, 7}, {FOR_KEY_CARRIAGECONTROL, "FORTRAN"}},
       pair,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const Keys keys = Keys(c.keys).add({FOR_KEY_DELIM, "QUOTE"});
    const string file = written(Items(c.text, c.text), keys, FOR_IO_STD_STYLE);
    EXPECT_EQ(file.ends_with("<66>"), c.fails) << file;
    if (c.fails) continue;
    // The READ needs the same record type and length as the WRITE to find the records again, so
    // the keys of the case are used once more.
    Keys again = c.keys;
    ASSERT_EQ(open_unit(unit, again.add({FOR_KEY_FILE, "out"}).add({FOR_KEY_STATUS, "OLD"})), 0);
    string first(c.text.size(), '?'), second(c.text.size(), '?');
    EXPECT_EQ(Statement(unit, FOR_IO_STD_STYLE).run(for_read_seq_lis, Items(first, second)), 0);
    ASSERT_EQ(close_unit(unit), 0);
    EXPECT_EQ(first, c.text);
    EXPECT_EQ(second, c.text);
  }
}

TEST(ListWrite, StreamKeepsAllOnOneLineAndHonoursPos) {
  open_new({{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_FORM, "FORMATTED"}}, 0);
  const std::vector<int> numbers(1000, 7);
  const string text(3000, 'x');
  string line;
  for (int number : numbers) line += i12(number);
  EXPECT_EQ(Statement{unit}.run(for_write_seq_lis, Items(numbers, text, Complex(1, 2))), 0);
  line += text + " (1.000000,2.000000)\n";
  EXPECT_EQ(Statement{unit}.run(for_write_seq_lis, Items("gone")), 0);
  // POS counts from 1, so this is the byte right behind the first line. " last" is as long as "
  // gone" and replaces it completely.
  EXPECT_EQ(Statement{unit}
                .with({{FOR_KEY_POS, int64_t(line.size() + 1)}})
                .run(for_write_seq_lis, Items("last")),
            0);
  EXPECT_EQ(closed_file(), line + " last\n");
}

TEST(ListWrite, WidestValueIsWrittenWholeAcrossCalls) {
  open_new({}, 0);
  Statement write = {unit};
  EXPECT_EQ(write.run(for_write_seq_lis, Items(widest).more()), 0);
  EXPECT_EQ(write.xmit(for_write_seq_lis_xmit, Items(1).more()), 0);
  // An empty list without more() adds no value and ends the statement.
  EXPECT_EQ(write.xmit(for_write_seq_lis_xmit, Items()), 0);
  EXPECT_EQ(closed_file(), widest_text + i12(1) + "\n");
}

TEST(ListWrite, RefusesWhatCannotBeWritten) {
  EXPECT_EQ(written(Items(1), {{FOR_KEY_FORM, "UNFORMATTED"}}), "<31>");
  EXPECT_EQ(written(Items(1),
                    {{FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 20}}),
            "<31>");
  EXPECT_EQ(written(Items(Item(FOR_TYPE_REAL_VAX_F, FOR_PASS_VALUE, {0}))), "<61>");
  // Connects the existing file for reading only, so the WRITE itself has to report the error.
  ASSERT_EQ(
      open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ACTION, "READ"}}),
      0);
  EXPECT_EQ(Statement{unit}.run(for_write_seq_lis, Items(1)), 47);
}

TEST(ListWrite, PrintConnectsStandardOutput) {
  // Runs in a child process so that what goes to standard output can be captured and compared.
  const support::ChildResult result = support::run_child([] {
    Statement{FOR_UNIT_PRINT, 0}.run(for_write_seq_lis, Items("n =", 3));
  });
  EXPECT_EQ(result.out, " n =" + i12(3) + "\n");
}

TEST(InternalListWrite, FillsTheRecordsThatItReaches) {
  EXPECT_EQ(written_into(1, 4, Items()), "    ");
  // The first record is full after "ab", so "c" starts the second, without a leading blank in this
  // style. The third record is never reached and keeps its '#'.
  EXPECT_EQ(written_into(3, 14, Items(1, "ab", "c", 2)),
            i12(1) + "abc" + i12(2) + " " + string(14, '#'));
  EXPECT_EQ(written_into(2, 4, Items("abc", "de"), FOR_IO_STD_STYLE), " abc de ");
  // The compact flag does not shorten the field of an internal file: the number keeps its 12
  // columns.
  EXPECT_EQ(written_into(1, 14, Items(1), compact), i12(1) + "  ");
  // The first part takes 11 columns and the rest of its record is blanked; the second part with
  // its blank goes to the next record.
  EXPECT_EQ(written_into(2, 14, Items(Complex(1, 2))), " (1.000000,    2.000000)    ");
  EXPECT_EQ(written_into(1, 35, Items(Complex(1, 2), 1.f)), " (1.000000,2.000000)   1.000000    ");
}

TEST(InternalListWrite, SeparatesAStringFromANumberAsAnExternalUnitDoes) {
  const Items items(3, "xyz", 4, "ab", "c");
  const string numbers = i12(3) + " xyz" + i12(4) + " abc";
  // The blank stands between a number and a string but not between "ab" and "c". This makes 12 + 4
  // + 12 + 4 = 32 columns, and the record is padded to 36.
  EXPECT_EQ(written_into(1, 36, items, FOR_IO_STD_STYLE),
            numbers + string(36 - numbers.size(), ' '));
  EXPECT_EQ(written(items, {}, FOR_IO_STD_STYLE), numbers + "\n");
  EXPECT_EQ(written_into(1, 36, items, FOR_IO_STD_STYLE | FOR_IO_NO_CHARACTER_SEPARATOR),
            i12(3) + "xyz" + i12(4) + "abc" + string(6, ' '));
  // A string that moves to the next record needs no separator there, only its leading blank.
  EXPECT_EQ(written_into(2, 15, Items(3, "xyz"), FOR_IO_STD_STYLE),
            i12(3) + "    xyz" + string(11, ' '));

  // And a READ takes the values apart again.
  string file = written_into(1, 20, Items(3, "xyz"), FOR_IO_STD_STYLE);
  int32_t number = 0;
  string text(3, ' ');
  Statement read = {FOR_UNIT_INTERNAL, iostat | FOR_IO_STD_STYLE};
  // As with the WRITE, the file goes in first and the variables follow in the xmit call. Without
  // the separator the record would hold 3xyz as one piece.
  EXPECT_EQ(read.run_internal(for_read_int_lis, Items(file).more()), 0);
  EXPECT_EQ(read.xmit(for_read_int_lis_xmit, Items(number, text)), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(text, "xyz");
}

TEST(InternalListWrite, KeepsWhatWasWrittenBeforeAnError) {
  EXPECT_EQ(written_into(1, 5, Items("ab", 1)), "ab   <66>");
  // A string that does not fit into the last record is not written in part: the record holds
  // blanks, not the first three characters.
  EXPECT_EQ(written_into(1, 3, Items("abcd")), "   <66>");
  // This style puts a blank before the string, so three characters need four columns.
  EXPECT_EQ(written_into(1, 3, Items("abc"), FOR_IO_STD_STYLE), "   <66>");
  EXPECT_EQ(written_into(1, 14, Items(Complex(1, 2))), " (1.000000,   <66>");
  // With no records at all the result is the end-of-file status -1 and not 66.
  EXPECT_EQ(written_into(0, 4, Items(1)), "<-1>");
  EXPECT_EQ(written_into(1, widest_text.size(), Items(widest, "x")), widest_text + "<66>");
}

TEST(InternalListWrite, ItemMayBeAPartOfTheFile) {
  string file = "abc   ";
  // The last item points into the file that is being written. Blanking the file or storing the "x"
  // before that item is fetched would destroy the "abc" that has to appear behind it.
  EXPECT_EQ(Statement{}.run_internal(for_write_int_lis,
                                     Items(file, "x", std::string_view(file.data(), 3))),
            0);
  EXPECT_EQ(file, "xabc  ");
}

}  // namespace
