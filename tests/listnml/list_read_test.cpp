// List-directed READ. Most cases run on an external unit and on an internal file alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <sstream>
#include <string>

#include "listnml/failed.h"
#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/list_io.h"

namespace {

using namespace fortran;
using Complex = std::complex<float>;
using std::string;
using testing::AnyOf;

constexpr int32_t unit = 10;
constexpr for_io_stmt_flags strict = FOR_IO_HIGH_BITS | FOR_IO_STRICT_LOGICALS;

enum class File { external, internal };

// Closes the unit first, because the same unit and the same file "in" serve one text after
// another. The close is expected to succeed even when the unit is not open.
void open_with(const string& text, Keys keys = {}, for_io_stmt_flags flags = 0) {
  ASSERT_EQ(close_unit(unit), 0);
  support::make_file("in", text);
  ASSERT_EQ(
      open_unit(unit, keys.add({FOR_KEY_FILE, "in"}).add({FOR_KEY_STATUS, "OLD"}), iostat | flags),
      0);
}

// The lines of `text` as the elements of a CHARACTER(length) array.
string as_records(const string& text, size_t& length) {
  // Pads each line with blanks to the longest one and returns that length, which the caller must
  // pass on together with the result. "1\n,2" gives length 2 and the records "1 " and ",2". A
  // final newline adds no record.
  std::vector<string> lines;
  std::istringstream stream(text);
  length = 0;
  for (string line; std::getline(stream, line); lines.push_back(line)) {
    length = std::max(length, line.size());
  }
  string records;
  for (const string& line : lines) records += line + string(length - line.size(), ' ');
  return records;
}

// The unary plus turns an int8_t into an int, which would otherwise print as a character.
void show(std::ostream& out, const auto& value) { out << +value; }
// The brackets make trailing blanks visible, so padding is compared too.
void show(std::ostream& out, const string& value) { out << '[' << value << ']'; }
template <typename Bits>
void show(std::ostream& out, const Logical<Bits>& value) {
  out << +value.bits;
}

// Runs one READ statement in pieces: an opening call without variables, one call per variable, and
// an empty call that closes it. State such as a pending repeat count must therefore last between
// calls. The variables are copies, so the starting values of a case stay as they are.
struct Reader {
  File file;
  for_io_stmt_flags flags = 0;
  const char* decimal = "POINT";

  // Reads into variables that start with the given values, each in a call of its own. Gives their
  // values afterwards, or the IOSTAT value.
  string operator()(const string& text, auto... variables) const {
    Statement read = {unit, iostat | flags};
    read.with({{FOR_KEY_DECIMAL, decimal}});
    size_t length = 0;
    const string records = as_records(text, length);
    int32_t status = 0;
    if (file == File::external) {
      open_with(text, {}, flags);
      // `more()` says that further calls follow, so the statement stays open.
      status = read.run(for_read_seq_lis, Items().more());
    } else {
      status = read.run_internal(for_read_int_lis, Items(character_array(records, length)).more());
    }
    const auto xmit = file == File::external ? for_read_seq_lis_xmit : for_read_int_lis_xmit;
    // Once a call has failed no other is made, and the first status that is not 0 is the one
    // returned.
    auto call = [&](const Items& items) { status = status != 0 ? status : read.xmit(xmit, items); };
    (call(Items(variables).more()), ...);
    // This list has no `more()` and so ends the statement. The block's unit pointer must then be
    // null, after an error as well.
    call(Items());
    EXPECT_EQ(read.block.unit, nullptr);
    if (status != 0) return failed(status);

    std::ostringstream out;
    ((out << ' ', show(out, variables)), ...);
    // Drops the leading blank. At least one variable is needed, since substr(1) of an empty string
    // throws.
    return out.str().substr(1);
  }
};

struct Case {
  const char* text;
  const char* result;
};

class ListRead : public testing::TestWithParam<File> {
 protected:
  Reader read = {GetParam()};

  void expect(std::initializer_list<Case> cases, auto... variables) {
    for (const Case& c : cases) EXPECT_EQ(read(c.text, variables...), c.result) << c.text;
  }
};

INSTANTIATE_TEST_SUITE_P(, ListRead, testing::Values(File::external, File::internal),
                         [](const auto& test) {
                           return test.param == File::external ? "External" : "Internal";
                         });

TEST_P(ListRead, SeparatorsNullValuesAndSlashes) {
  // The variables start at 9, so a 9 in a result marks an item that was left alone. The end of a
  // record counts as a blank: a comma on a later line still belongs to the value before it, and
  // only a second comma makes a null value. A slash leaves the remaining items alone, whereas
  // running out of text is an end of file.
  expect({{"1 2\t3 4", "1 2 3"},
          {"1,2 , 3", "1 2 3"},
          {"1\n\n,2,\n3", "1 2 3"},
          {",2,3", "9 2 3"},
          {" \n ,2,3", "9 2 3"},
          {"1,,3", "1 9 3"},
          {"1, ,3", "1 9 3"},
          {"1,\n\n,3", "1 9 3"},
          {"1\n,,3", "1 9 3"},
          {"1,,\n,4", "1 9 9"},
          {"1/2 3", "1 9 9"},
          {"1, 2,\n/", "1 2 9"},
          {"1 2", "<-1>"},
          {"1,2,", "<-1>"},
          {"", "<-1>"},
          {"1;2;3", "<59>"},
          {"1 2) 3", "<59>"}},
         9, 9, 9);
}

TEST_P(ListRead, RepeatCounts) {
  // A count with nothing directly after it stands for that many null values, so "2* 5" skips two
  // items and gives 5 to the third. A count of 0 is expected to act like 1.
  expect({{"3*7", "7 7 7"},
          {"2*7,1", "7 7 1"},
          {"0*7 1 2", "7 1 2"},
          {"2* 5", "9 9 5"},
          {"2*,5", "9 9 5"},
          {"2* ,5", "9 9 5"},
          {"1*,,5", "9 9 5"},
          {"2*\n5", "9 9 5"},
          {"1 2*/", "1 9 9"},
          {"*7", "<59>"},
          {"2*2*7", "<59>"},
          {"1.5*7", "<64>"},
          {"99999999999*7", "<64>"}},
         9, 9, 9);
  // One repeated constant is converted anew for each item, by that item's own type.
  expect({{"4*1", "1 1 (1,0) 1"}}, 9, 9.0, Complex(9, 9), Logical<>{});
}

TEST_P(ListRead, Reals) {
  // An exponent may have no letter, so "1+2" is 1 * 10^2. Malformed text such as "1.2.3" gives 59,
  // while a number out of range such as "1e999" gives 64.
  expect({{"-1.5", "-1.5"},    {".5", "0.5"},   {"5.", "5"},       {"1d2", "100"},
          {"1.5Q-1", "0.15"},  {"1+2", "100"},  {"-INF", "-inf"},  {"Infinity,", "inf"},
          {"+nan(ab)", "nan"}, {"T", "-1"},     {".false.", "0"},  {"1INF", "<59>"},
          {"1.2.3", "<59>"},   {"--1", "<59>"}, {"1e2e3", "<59>"}, {"e5", "<59>"},
          {"1e+", "<59>"},     {".", "<59>"},   {"1e999", "<64>"}, {"Into", "<64>"},
          {"'1'", "<64>"}},
         9.0);
}

// A plain real is read as it is scanned; what follows it decides whether it stands alone.
TEST_P(ListRead, PlainRealsEndWhereTheirSeparatorsSay) {
  expect({{"1.5 -2.5e1\t+.5D+1", "1.5 -25 5"},
          {"1.5,2.5 , 3.5", "1.5 2.5 3.5"},
          {"1.5,,3.5", "1.5 9 3.5"},
          {"1.5\n2.5\n3.5", "1.5 2.5 3.5"},
          {"1.5/2.5", "1.5 9 9"},
          {"1.5 2*2.5", "1.5 2.5 2.5"},
          {"1.5 2.5 3.5 4.5", "1.5 2.5 3.5"},
          {"1.5 2.5", "<-1>"},
          {"1.5*2 3", "<64>"},
          {"1.5) 2 3", "<59>"},
          {"1.5( 2 3", "<59>"},
          {"1.5x 2 3", "<59>"},
          {"1.5e 2 3", "1.5 2 3"},
          {"1.5- 2 3", "<59>"},
          {"1.5e12345 2 3", "<64>"},
          {"1e309 2 3", "<64>"},
          {"0.1000000000000000055511151231257827021181583404541015626 1 1", "0.1 1 1"},
          {"12345678901234567890123 000000000000000000000000000001.5 1", "1.23457e+22 1.5 1"}},
         9.0, 9.0, 9.0);
  // A value too small for its type becomes 0 without an error: 2.5e-46 is less than half the least
  // float denormal, about 1.4e-45. A value too large is an error.
  expect({{"0.1 2.5e-46", "0.1 0"}, {"3.4e39", "<64>"}}, 9.0f, 9.0f);
}

TEST_P(ListRead, PlainIntegersEndWhereTheirSeparatorsSay) {
  // Each type is tried at its limits and one past them. Leading zeros do not count towards the
  // size of a number, and a real is accepted and truncated: 2.5 gives 2.
  expect({{"-128 32767 -9223372036854775808", "-128 32767 -9223372036854775808"},
          {"+5\n-0\n999999999999999999", "5 0 999999999999999999"},
          {"127,,5/", "127 9 5"},
          {"1 2.5 3e1", "1 2 30"},
          {"1 2*3", "1 3 3"},
          {"000000000000000000000000012 1 1", "12 1 1"},
          {"1 2x 3", "<59>"},
          {"128 1 1", "<64>"},
          {"1 32768 1", "<64>"},
          {"1 1 9223372036854775808", "<64>"}},
         int8_t{9}, int16_t{9}, int64_t{9});
}

// The variable keeps its value unless the value is a number, in range or not.
TEST_P(ListRead, BadValueLeavesItsVariableAsTheGeneralScanDoes) {
  for (const auto& [text, kept] :
       {std::pair{"1.5x", 9.0}, {"1.5*2", 9.0}, {"2.5e999", INFINITY}, {"2.5 x", 2.5}}) {
    // Both variables are passed in one call here, so this also shows what a failing call has
    // already stored. "2.5 x" sets x before y fails, and "2.5e999" stores infinity although it is
    // an error.
    double x = 9;
    double y = 9;
    Statement statement = {unit, iostat};
    size_t length = 0;
    const string records = as_records(text, length);
    if (GetParam() == File::external) {
      open_with(text);
      EXPECT_NE(statement.run(for_read_seq_lis, Items(x, y)), 0) << text;
    } else {
      const Items items(character_array(records, length), x, y);
      EXPECT_NE(statement.run_internal(for_read_int_lis, items), 0) << text;
    }
    EXPECT_EQ(x, kept) << text;
    EXPECT_EQ(y, 9) << text;
  }
}

TEST_P(ListRead, RealForAnIntegerIsTruncatedIfItFits) {
  // The fraction is cut off before the range is checked, so -2147483648.9 still fits and
  // 2147483648. does not.
  expect({{"2.7", "2"},
          {"-2.7", "-2"},
          {"1E3", "1000"},
          {"-2147483648.9", "-2147483648"},
          {"T", "-1"},
          {"2147483648.", "<64>"},
          {"2147483648", "<64>"},
          {"Inf", "<64>"},
          {"'1'", "<64>"}},
         9);
  expect({{"127.9", "127"}, {"-128", "-128"}, {"128.", "<64>"}, {"300", "<64>"}}, int8_t{9});
  expect({{"65535.5", "65535"}, {"-.5", "0"}, {"-1.", "<64>"}, {"65536", "<64>"}}, uint16_t{9});
  // A double would round this text to 2^63, which is out of range, so the value must be read with
  // more precision.
  expect({{"9223372036854775807.5", "9223372036854775807"}, {"9.3e18", "<64>"}}, int64_t{9});
  expect({{"18446744073709551615.", "18446744073709551615"}, {"2e19", "<64>"}}, uint64_t{9});
}

TEST_P(ListRead, Logicals) {
  // A number is stored as its low bytes, not turned into true or false: 257 in one byte leaves 1,
  // and 2.5 is cut to 2.
  expect({{".TRUE. f", "-1 0"},
          {"Fine,true/", "0 -1"},
          {"2*t", "-1 -1"},
          {"257 2.5", "1 2"},
          {"'3' '-4'", "3 -4"},
          {"yes no", "<59>"},
          {"NaN 1", "<64>"}},
         Logical<int8_t>{9}, Logical<int64_t>{9});

  // With strict logicals a T no longer suits the integer item, nor a number a logical one.
  // External and internal files report the plain cases with different numbers.
  read.flags = strict;
  const char* mixed = GetParam() == File::external ? "<64>" : "<59>";
  expect({{"2*T 1", "-1 -1 1"}, {"T 1 1", mixed}, {"T F T", mixed}, {"T F .T", "<64>"}},
         Logical<>{}, Logical<>{}, 9);
}

TEST_P(ListRead, ComplexValues) {
  // Blanks and record ends may stand around the parts inside the parentheses. A single real sets
  // the real part and makes the imaginary part 0.
  expect({{"(1,2)(3,4)", "(1,2) (3,4)"},
          {"( 1 \n , \n2 ) , 1.5", "(1,2) (1.5,0)"},
          {",(3,4)", "(9,9) (3,4)"},
          {"(1,2),,", "(1,2) (9,9)"},
          {"2*(1,\n2)", "(1,2) (1,2)"},
          {"T/", "(-1,0) (9,9)"},
          {"((1,2))", "<59>"},
          {"(1) 2", "<59>"},
          {"(1 2) 3", "<59>"},
          {"(1,2 3", "<59>"},
          {"(1,", "<-1>"},
          {"'a' 1", "<64>"}},
         Complex(9, 9), Complex(9, 9));
  // For a real item the imaginary part is read and dropped, and it must still be well formed:
  // "(1,x)" is an error.
  expect({{"(1.5,\n-2.5e3 ) 3 4", "1.5 (3,0) 4"},
          {"(1,nan (x)),(2,3),(4,-inf)", "1 (2,3) 4"},
          {"3*(1,2\n)", "1 (1,2) 1"},
          {"(1,x) 2 3", "<59>"}},
         9.0, Complex(9, 9), 9.0);
}

TEST_P(ListRead, Strings) {
  const string old = "????";
  // The variables are 4 characters long, so values are padded or cut to that. A string that
  // continues on the next record gets nothing added at the break; its two lines are equally long,
  // so the internal file has no padding there either. A missing closing quote is error 59, not an
  // end of file.
  expect({{"'ab' \"abcdef\"", "[ab  ] [abcd]"},
          {"'a''b',\"'/, \"", "[a'b ] ['/, ]"},
          {"'ab\ncd'\n''", "[abcd] [    ]"},
          {"'a'\n'b'", "[a   ] [b   ]"},
          {"2*'a'", "[a   ] [a   ]"},
          {"'a' 'b", "<59>"},
          {"ab cd", "<59>"}},
         old, old);
  // These two lengths pin the limit for one string: 2049 characters are accepted and 2050 are not,
  // even though the variable keeps only 4.
  EXPECT_EQ(read("'" + string(2049, 'x') + "'", old), "[xxxx]");
  EXPECT_EQ(read("'" + string(2050, 'x') + "'", old), "<59>");

  // In this style a string needs no quotes and ends at a separator. Only the first count is taken
  // as one, so "2*3*x" is the text "3*x" twice.
  read.flags = FOR_IO_STD_STYLE;
  expect({{"ab,12.5", "[ab  ] [12.5]"},
          {"(T) .f/", "[(T) ] [.f  ]"},
          {"2*3*x", "[3*x ] [3*x ]"},
          {"2*'a b'", "[a b ] [a b ]"},
          {"1* *", "[????] [*   ]"}},
         old, old);
}

TEST_P(ListRead, NumberForAStringIsReportedInALaterCall) {
  // With a single variable, the closing empty call is the last that can report the error. Reader
  // keeps the status of whichever call fails first.
  EXPECT_EQ(read("12", string("?")), "<59>");
  EXPECT_EQ(read("12 3", string("?"), 9), "<59>");
  EXPECT_EQ(read("12", string("?"), 9), "<59>");
}

TEST_P(ListRead, DecimalComma) {
  read.decimal = "COMMA";
  // A comma with a digit after it belongs to the number, and the next comma separates: "1,5,2,5"
  // is 1.5 and 2.5. A comma followed by a blank or another comma is a separator at once. A point
  // or a semicolon is refused.
  expect({{"1,5 2,5", "1.5 2.5"},
          {"1,5,2,5", "1.5 2.5"},
          {"1, 2", "1 2"},
          {"1,,2", "1 9"},
          {"1,5/", "1.5 9"},
          {"1,5e1\n-2,", "15 -2"},
          {"(1,5 , 2,5e1) 3", "1.5 3"},
          {"1,5;2,5", "<59>"},
          {"1.5 2", "<59>"}},
         9.0, 9.0);
  // An integer item too: its value is the number truncated.
  expect({{"1,2\n3", "1 3"}, {"-1,9,2", "-1 2"}, {"7, 2", "7 2"}, {"1,2", "<-1>"}}, int32_t{9},
         int64_t{9});
  // A number with an exponent has its decimal comma there.
  expect({{"1e1,5 2", "<64>"}, {"1e1 2,5", "10 2.5"}}, 9.0f, 9.0);
}

TEST_P(ListRead, AnyTextGivesValuesOrANumberedError) {
  const string alphabet = "0123  ,,.*/()'\"+-eTnI\n\t";
  // The fixed seed makes the same texts come up in each run. They are 0 to 13 characters long, and
  // the alphabet holds blanks and commas twice, which makes separators more frequent.
  std::mt19937 random(1);
  for (int round = 0; round < 1500; ++round) {
    string text(random() % 14, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    read.flags = round % 2 ? FOR_IO_STD_STYLE : 0;
    for (const string& result :
         {read(text, Complex(), 9.0, string("?")), read(text, string("?"), 9, Logical<>{})}) {
      // The first variable is a complex or a string, shown with "(" or "[", so a leading "<" can
      // only be a status.
      if (result[0] == '<') {
        ASSERT_THAT(result, AnyOf("<-1>", "<59>", "<64>")) << text;
      }
    }
  }
}

TEST(ExternalListRead, EachStatementStartsANewRecord) {
  open_with("1 2 3\r\nskipped\n4 5 6 / 7\n");
  std::vector<int> numbers(8), none;
  // An empty array takes no value. The 3 left on the first line is dropped when the statement
  // ends, and the next statement, without items, skips a whole line.
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items(none, numbers[0], numbers[1])), 0);
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items()), 0);
  // The section runs backwards from element 7 in steps of 2, so 4, 5 and 6 go to elements 7, 5 and
  // 3. The slash then leaves element 1 at 2.
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items(section(&numbers[7], {{1, 4, -2}}))), 0);
  EXPECT_THAT(numbers, testing::ElementsAre(1, 2, 0, 6, 0, 5, 0, 4));
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items()), FOR_IOSTAT_END);
}

TEST(ExternalListRead, RepeatedValueOutlastsTheBuffer) {
  // The blanks put the parts of one value far from each other and from its repeat count. The
  // second use must come from what was kept, not from the text. The real x takes 3.5 and z[2] the
  // whole value, both from the second repeat.
  const string far(300'000, ' ');
  open_with("2*(1.5,\n" + far + "2.5) 2*(3.5,4.5\n" + far + far + ")\n");
  Complex z[3];
  double x = 0;
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items(z[0], z[1], x, z[2])), 0);
  EXPECT_THAT(z, testing::ElementsAre(Complex(1.5, 2.5), Complex(1.5, 2.5), Complex(3.5, 4.5)));
}

TEST(ExternalListRead, OneLineOfAMillionValues) {
  std::vector<int> numbers(1'000'000), expected = numbers;
  std::iota(expected.begin(), expected.end(), 0);
  string line;
  // The line is 6888890 characters long and goes into one array in one call.
  for (int number : expected) line += std::to_string(number) + ",";
  open_with(line);
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items(block(numbers))), 0);
  EXPECT_TRUE(numbers == expected);
}

TEST(ExternalListRead, StreamStartsAtPos) {
  open_with("11 22\n33\n", {{FOR_KEY_ACCESS, "STREAM"}, {FOR_KEY_FORM, "FORMATTED"}});
  int n = 0;
  // Positions count bytes from 1, so 7 is the first 3 after the newline, and 2 starts inside 11
  // and reads 1. The last case stops in the first line, so the statement after the loop, without a
  // position, goes on to 33.
  for (const auto& [pos, expected] : {std::pair{7, 33}, {2, 1}, {3, 22}}) {
    EXPECT_EQ(Statement{unit}.with({{FOR_KEY_POS, int64_t{pos}}}).run(for_read_seq_lis, Items(n)),
              0);
    EXPECT_EQ(n, expected);
  }
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items(n)), 0);
  EXPECT_EQ(n, 33);
}

TEST(ExternalListRead, RefusesUnitsThatHoldNoSequentialText) {
  open_with("1\n", {{FOR_KEY_FORM, "UNFORMATTED"}});
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items()), 31);
  open_with("1\n", {{FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, 2}});
  EXPECT_EQ(Statement{unit}.run(for_read_seq_lis, Items()), 31);
}

TEST(InternalListRead, EndsAtARecordThatWasNeverSet) {
  // The length is given because the text contains zero bytes. The literal is in two parts since
  // "\02" would be a single character. Cut into elements of 2, it gives "1 ", a record of zero
  // bytes and "2 ", so the second item meets the end of the file.
  const string file(
      "1 \0\0"
      "2 ",
      6);
  string message(80, ' ');
  int n = 0;
  EXPECT_EQ(Statement{}
                .with({{FOR_KEY_IOMSG, message}})
                .run_internal(for_read_int_lis, Items(character_array(file, 2), n, n)),
            FOR_IOSTAT_END);
  EXPECT_THAT(message, testing::HasSubstr("unit -5, file Internal List-Directed Read"));
}

struct Everything {
  int8_t i1;
  int16_t i2;
  int32_t i4;
  int64_t i8;
  Logical<> truth;
  float r4;
  double r8;
  __float128 r16;
  Complex c4;
  std::complex<double> c8;
  Complex16 c16;
  string text;

  // The items stand for the members themselves, so a READ stores into this object, which must
  // outlive the statement. Writing and reading share this order.
  std::vector<Item> items() { return {i1, i2, i4, i8, truth, text, r4, r8, r16, c4, c8, c16}; }
  auto values() const {
    return std::tie(i1, i2, i4, i8, truth, text, r4, r8, r16, c4, c8, c16.re, c16.im);
  }
};

// Makes a statement of two calls, the second starting at item `split`.
void transfer(auto entry, auto xmit, for_io_stmt_flags flags, Everything& all, size_t split) {
  Items calls[2] = {Items().more(), Items()};
  size_t index = 0;
  // The comparison gives 0 or 1 and so picks the call. With split 0 the first call has no items;
  // with 12 the second has none and only ends the statement.
  for (const Item& item : all.items()) calls[index++ >= split].add(item);
  Statement statement = {unit, iostat | flags};
  ASSERT_EQ(statement.run(entry, calls[0]), 0);
  ASSERT_EQ(statement.xmit(xmit, calls[1]), 0);
}

TEST(ListRoundTrip, EveryTypeReadsBackHoweverTheListIsSplit) {
  // The integers are the lowest of their types, and the text ends in an apostrophe, a blank, a
  // comma and a slash, which would each disturb the reading if they were not quoted.
  Everything out = {INT8_MIN,   INT16_MIN,    INT32_MIN,    INT64_MIN,
                    true_value, -0x1p-10f,    1e300,        0x1p-30,
                    {1.5, -2},  {0.25, 1e99}, {0x1p90, -3}, string(60, 'x') + "' ,/"};
  for (for_io_stmt_flags flags : {for_io_stmt_flags{0}, FOR_IO_HIGH_BITS | FOR_IO_COMPACT_G}) {
    for (size_t split = 0; split <= out.items().size(); ++split) {
      // The delimiter makes WRITE put strings in quotes. Without it the separators in the text
      // could not be told from those between items.
      open_with("", {{FOR_KEY_DELIM, "APOSTROPHE"}}, FOR_IO_STD_STYLE);
      transfer(for_write_seq_lis, for_write_seq_lis_xmit, flags, out, split);
      // The unit is closed before the bytes are read, so the output is complete in the file.
      ASSERT_EQ(close_unit(unit), 0);

      const string text = support::file_bytes("in");
      open_with(text);
      Everything in = {};
      // READ cuts or pads to the length the variable already has, so it must match before the
      // call.
      in.text.resize(out.text.size());
      // The read is split from the other end: a WRITE with 0 items in its first call is read with
      // all 12 in the first. The two splits agree only in the middle.
      transfer(for_read_seq_lis, for_read_seq_lis_xmit, 0, in, out.items().size() - split);
      EXPECT_TRUE(in.values() == out.values()) << text;
    }
  }
}

}  // namespace
