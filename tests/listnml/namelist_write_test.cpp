// Namelist WRITE.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "listnml/failed.h"
#include "support/namelist.h"
#include "support/scratch_folder.h"

namespace {

using namespace fortran;
using std::string;
using std::vector;

constexpr int32_t unit = 10;
constexpr for_io_stmt_flags dollar = 0, standard = FOR_IO_STD_STYLE;
// Numbers lose the leading blanks that would fill a fixed width: 7 is written as " 7", where the
// dollar style right-aligns it in 12 columns.
constexpr for_io_stmt_flags compact = standard | FOR_IO_HIGH_BITS | FOR_IO_COMPACT_G;

// The file after one WRITE, and the IOSTAT value if there is one.
string written(const Members& variables, for_io_stmt_flags flags, Keys open = {}) {
  // The open gives no STATUS of its own, so the file of an earlier call is removed first. The
  // result is ignored because there may be no such file.
  std::remove("out");
  EXPECT_EQ(open_unit(unit, open.add({FOR_KEY_FILE, "out"}), iostat | flags), 0);
  const int32_t status =
      Statement{unit, iostat | flags}.run(for_write_seq_nml, group("run", variables));
  EXPECT_EQ(close_unit(unit), 0);
  // The file is read after the close, when its records have been written out.
  return support::file_bytes("out") + failed(status);
}

// The same for an internal file that held only '#', with a bar behind each record.
string written_into(size_t records, size_t length, const Members& variables,
                    for_io_stmt_flags flags = compact) {
  // The filler shows which records WRITE left alone, as blanks alone could not.
  string file(records * length, '#');
  const int32_t status = Statement{FOR_UNIT_INTERNAL, iostat | flags}.run_internal(
      for_write_int_nml, group("run", variables, Items(character_array(file, length))));
  // Bars go in from the last record to the first, so that an insertion doesn't shift the places
  // still to come: for three records of 16 these are 48, 32 and 16.
  for (; records != 0; --records) file.insert(records * length, "|");
  return file + failed(status);
}

TEST(NamelistWrite, StylesAndFlagsShapeTheGroup) {
  const vector<float> x = {1, 1, 2.5};
  const Members run = Members().add("n", 7).add("eightchr", x);
  // Names are padded to a multiple of eight columns with at least one blank: N takes 8, and
  // EIGHTCHR, which fills eight already, takes 16. The two equal elements share one repeat count.
  EXPECT_EQ(written(run, compact),
            " &RUN\n N       = 7,\n EIGHTCHR        = 2*1.000000       , 2.500000\n /\n");
  EXPECT_EQ(written(run, dollar | FOR_IO_NML_KEEP_CASE),
            " $run\n n       =           7,\n"
            " eightchr        = 2*1.000000       ,   2.500000    \n $end\n");
  EXPECT_EQ(written(run, standard | FOR_IO_NML_NAMES_ONLY), " &RUN\n N,\n EIGHTCHR\n /\n");
  // A group without variables still gets its start and its end.
  EXPECT_EQ(written(Members(), dollar), " $RUN\n $END\n");
}

TEST(NamelistWrite, ValuesHaveTheFormOfTheirType) {
  const vector<int32_t> grid = {1, 2, 3, 4, 1, 6};
  const vector<float> zeros = {0.0F, -0.0F};
  const vector<std::complex<float>> z = {{1, 2}, {1, 2}, {1, -3}};
  const vector<Logical<>> truths = {true_value, true_value, false_value};
  // The second section steps by -4 in its first dimension and by 1 in its second, from grid[4].
  // That visits grid[4], grid[0], grid[5] and grid[1], or 1, 1, 6, 2. Repeats are thus found in
  // array order, not memory order. Complex values share a count when both parts agree, so (1,-3)
  // stands apart from (1,2).
  const std::pair<Item, string> cases[] = {
      {section(grid.data(), {{1, 3, 2}}), " 1, 3, 1"},
      {section(&grid[4], {{1, 2, -4}, {0, 1, 1}}), " 2*1, 6, 2"},
      {z, " 2*(1.000000,2.000000), (1.000000,-3.000000)"},
      {truths, " 2*T, F"},
  };
  for (const auto& [item, text] : cases) {
    EXPECT_EQ(written(Members().add("x", item), compact), " &RUN\n X       =" + text + "\n /\n");
  }
  // The two zeros compare equal as numbers, yet they must not be joined into 2*0 when the sign of
  // zero is kept.
  EXPECT_EQ(written(Members().add("x", zeros), compact | FOR_IO_KEEP_MINUS_ZERO),
            " &RUN\n X       = 0.000000, -0.000000\n /\n");
}

TEST(NamelistWrite, StringsAreDelimitedByStyleAndMode) {
  // Cut into elements of two characters this gives a', a' and b", with one kind of delimiter in
  // each.
  const string names = "a'a'b\"";
  const Members run = Members().add("s", character_array(names, 2));
  // With no DELIM the standard style writes the characters as they are, without separators or
  // repeat count. The dollar style below uses apostrophes unasked, and a delimiter within a string
  // is doubled.
  EXPECT_EQ(written(run, standard), " &RUN\n S       = a'a'b\"\n /\n");
  EXPECT_EQ(written(run, standard, {{FOR_KEY_DELIM, "QUOTE"}}),
            " &RUN\n S       = 2*\"a'\", \"b\"\"\"\n /\n");
  EXPECT_EQ(written(run, dollar), " $RUN\n S       = 2*'a''', 'b\"'\n $END\n");
}

TEST(NamelistWrite, FullRecordsAreContinued) {
  const Keys narrow = {{FOR_KEY_RECL, 16}, {FOR_KEY_DELIM, "APOSTROPHE"}};
  const Members text = Members().add("s", "abc'defghijklmnopqrst");
  // The first record holds 15 characters up to abc. A doubled apostrophe needs two columns and
  // isn't split, so it moves to the next record and leaves column 16 empty. The dollar style also
  // begins a continued record with a blank, which leaves one column less for the string.
  EXPECT_EQ(written(text, standard, narrow),
            " &RUN\n S       = 'abc\n''defghijklmnopq\nrst'\n /\n");
  EXPECT_EQ(written(text, dollar, narrow),
            " $RUN\n S       = 'abc\n ''defghijklmnop\n qrst'\n $END\n");

  const Keys fixed =
      Keys(narrow).add({FOR_KEY_RECORDTYPE, "FIXED"}).add({FOR_KEY_CARRIAGECONTROL, "LIST"});
  // FIXED records are padded to 16 columns. This string fills its first two records to the last
  // column, so no pad falls inside it.
  EXPECT_EQ(written(Members().add("s", "abcdefghijklmnopqrstu"), standard, fixed),
            " &RUN           \n S       = 'abcd\nefghijklmnopqrst\nu'              \n"
            " /              \n");

  // A doubled delimiter that has to leave a FIXED record's last column, whose pad a READ would take
  // for a part of the string, fails the WRITE.
  EXPECT_EQ(written(text, standard, fixed), " &RUN           \n<66>");

  const vector<int8_t> fives = {5, 5, 5};
  // The repeat count and its value move to the next record together.
  EXPECT_EQ(written(Members().add("k", fives), standard, narrow), " &RUN\n K       =\n  3*5\n /\n");
  // A blank and 15 letters fill the 16 columns, which leaves none for the equals sign. The group's
  // first record has been written by then.
  EXPECT_EQ(written(Members().add("fifteen_letters", 1), standard, narrow), " &RUN\n<66>");
}

TEST(NamelistWrite, ComponentsAreWrittenWithTheirPaths) {
  struct Inner {
    int8_t k;
  };
  // The middle element is left empty because the section of p below steps over it.
  struct Outer {
    int32_t i;
    Inner r[2];
  } p[3] = {{1, {{2}, {3}}}, {}, {4, {{5}, {6}}}};
  const vector<int32_t> none;
  // Components are described through the first element, p[0], and WRITE finds those of the other
  // elements from there.
  const Members outer = Members()
                            .add("i", p->i)
                            .add("r", structures(p->r, 2), Members().add("k", p->r->k))
                            .add("none", none);
  const Members run = Members()
                          .add("empty", structures(p, 0), outer)
                          .add("p", structures(p, {{-1, -1, 1}, {0, 1, 2}}), outer)
                          .add("n", 7);
  // Subscripts follow the declared bounds, not places in memory: a step of 2 in the second
  // dimension makes P(-1,1) the element p[2].
  EXPECT_EQ(written(run, compact),
            " &RUN\n P(-1,0)%I       = 1,\n P(-1,0)%R(1)%K       = 2,\n P(-1,0)%R(2)%K       = 3,\n"
            " P(-1,1)%I       = 4,\n P(-1,1)%R(1)%K       = 5,\n P(-1,1)%R(2)%K       = 6,\n"
            " N       = 7\n /\n");
  // LONGER(1) behind its blank fills the 10 columns, so the path is broken before %K and the value
  // goes to a third record.
  EXPECT_EQ(written(Members().add("longer", structures(p->r, 1), Members().add("k", p->r->k)),
                    compact, {{FOR_KEY_RECL, 10}}),
            " &RUN\n LONGER(1)\n %K      =\n  2\n /\n");
}

TEST(NamelistWrite, OnlyTheStandardStyleLeavesOutEmptyArrays) {
  const vector<int32_t> none;
  const Members run = Members().add("z", none).add("l", true_value);
  EXPECT_EQ(written(run, standard), " &RUN\n L       = T\n /\n");
  // The dollar style keeps the name of the empty array, with no value between the equals sign and
  // the comma.
  EXPECT_EQ(written(run, dollar), " $RUN\n Z       =,\n L       = T\n $END\n");
}

TEST(NamelistWrite, InternalFilesKeepEachVariableOnOneRecordIfTheyCan) {
  const vector<int8_t> k = {1, 2, 3, 4, 5, 6};
  const Members run = Members().add("n", int8_t{7}).add("k", section(k.data(), {{1, 3, 1}}));
  // The whole group takes 21 of the 28 columns: 5 for the start with its blank, 5 for N, 10 for K
  // and one for the slash.
  EXPECT_EQ(written_into(1, 28, run), "&RUN N= 7,K= 1, 2, 3/       |");
  // The first record has 6 columns left and K needs 10, so K moves as a whole. The third record
  // isn't touched and keeps its filler.
  EXPECT_EQ(written_into(3, 16, run), "&RUN N= 7,      |K= 1, 2, 3/     |################|");
  // There is no second record to move to, so WRITE fails, with what it has put out so far left in
  // place.
  EXPECT_EQ(written_into(1, 16, run), "&RUN N= 7,K=    |<27>");
  // Six values need 19 columns, more than a record has, so the list is broken behind a comma.
  EXPECT_EQ(written_into(3, 16, Members().add("k", k)),
            "&RUN            |K= 1, 2, 3, 4,  | 5, 6/          |");
  // Three columns can't hold &RUN, and the record is left blank.
  EXPECT_EQ(written_into(1, 3, run), "   |<66>");
}

// A value whose digits would round beyond the largest of its type gets those toward zero, so
// that READ of the group takes it.
TEST(NamelistWrite, LargestValuesReadBackInEveryRoundingMode) {
  for (const char* mode : {"NEAREST", "UP", "DOWN", "ZERO", "COMPATIBLE"}) {
    SCOPED_TRACE(mode);
    // To 16 digits the nearest value would be 1.797693134862316E+308, which is beyond DBL_MAX. The
    // complex parts have 17 digits and need no such care.
    const vector<double> x = {DBL_MAX, -DBL_MAX};
    const vector<std::complex<double>> z = {{-DBL_MAX, DBL_MAX}};
    const string text =
        written(Members().add("x", x).add("z", z), standard, {{FOR_KEY_ROUND, mode}});
    EXPECT_EQ(text,
              " &RUN\n X       =  1.797693134862315E+308, -1.797693134862315E+308,\n"
              " Z       = (-1.7976931348623157E+308,1.7976931348623157E+308)\n /\n");

    vector<double> x_back(2);
    vector<std::complex<double>> z_back(1);
    ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}}, standard), 0);
    const Items back = group("run", Members().add("x", x_back).add("z", z_back));
    EXPECT_EQ((Statement{unit, iostat | standard}.run(for_read_seq_nml, back)), 0);
    EXPECT_EQ(close_unit(unit), 0);
    // The last digit of x is lost in the text, so x_back differs from DBL_MAX. Writing it again
    // has to give the same text, whatever ROUND mode the first WRITE used.
    EXPECT_EQ(written(Members().add("x", x_back).add("z", z_back), standard), text);
  }
}

// A variable of each type with values that its written digits give back exactly, with runs of
// equal elements for repeat counts, an integral real, and strings that hold commas and semicolons.
struct EveryType {
  vector<int8_t> k1 = {7, 7, -8};
  int16_t k2 = -300;
  vector<int32_t> k4 = {3, -4, 12345, 12345, 0, 6, -7};
  int64_t k8 = -9000000000;
  vector<float> r4 = {3, 1.5F, 1.5F, -0.25F, 1e10F, INFINITY};
  double r8 = 2;
  vector<double> r8s = {-0.125, 1e22, 1e22};
  __float128 r16 = 2.5;
  vector<std::complex<float>> c4 = {{1.5F, -2.5F}, {3, 0}, {3, 0}};
  std::complex<double> c8 = {1, 2};
  Complex16 c16 = {-4, 0.5};
  vector<Logical<int8_t>> l1 = {{-1}, {0}, {0}};
  Logical<> l4 = true_value;
  vector<Logical<int64_t>> l8 = {{0}, {-1}};
  string s = "a,b;c'd";
  string t = "x,x,;;";

  Members members() {
    return Members()
        .add("k1", k1)
        .add("k2", k2)
        .add("k4", k4)
        .add("k8", k8)
        .add("r4", r4)
        .add("r8", r8)
        .add("r8s", r8s)
        .add("r16", r16)
        .add("c4", c4)
        .add("c8", c8)
        .add("c16", c16)
        .add("l1", l1)
        .add("l4", l4)
        .add("l8", l8)
        .add("s", s)
        .add("t", character_array(t, 2));
  }

  // Each variable's name with its bytes.
  vector<std::pair<string, string>> bytes() const {
    // Bytes are compared, not values, so that a changed sign of zero or other bits of a logical
    // would show. The name in each pair tells which variable differs.
    vector<std::pair<string, string>> all;
    auto add = [&](const char* name, const auto& value) {
      all.emplace_back(name, string(reinterpret_cast<const char*>(&value), sizeof value));
    };
    // Vectors and strings need their elements copied from data(), as the bytes of the object
    // itself hold a pointer.
    auto add_all = [&](const char* name, const auto& values) {
      all.emplace_back(name, string(reinterpret_cast<const char*>(values.data()),
                                    values.size() * sizeof values[0]));
    };
    add_all("k1", k1);
    add("k2", k2);
    add_all("k4", k4);
    add("k8", k8);
    add_all("r4", r4);
    add("r8", r8);
    add_all("r8s", r8s);
    add("r16", r16);
    add_all("c4", c4);
    add("c8", c8);
    add("c16", c16);
    add_all("l1", l1);
    add("l4", l4);
    add_all("l8", l8);
    add_all("s", s);
    add_all("t", t);
    return all;
  }

  // The same variables, zero or blank, for READ to fill.
  static EveryType cleared() {
    // The sizes must match those of the initial values above, since READ stores through
    // descriptors made from these vectors and bytes() compares the lengths too. The strings take 7
    // and 6 characters.
    return {.k1 = vector<int8_t>(3),
            .k2 = 0,
            .k4 = vector<int32_t>(7),
            .k8 = 0,
            .r4 = vector<float>(6),
            .r8 = 0,
            .r8s = vector<double>(3),
            .r16 = 0,
            .c4 = vector<std::complex<float>>(3),
            .c8 = {},
            .c16 = {},
            .l1 = vector<Logical<int8_t>>(3),
            .l4 = {},
            .l8 = vector<Logical<int64_t>>(2),
            .s = string(7, ' '),
            .t = string(6, ' ')};
  }
};

// Under DECIMAL='COMMA' a comma stands right behind every number that WRITE puts out; READ of the
// group takes each back as that number's end or, behind the digits of a real, as its decimal
// comma. So a variable of every type gets back its bytes, from a file and from an internal file
// whose entries are broken over records.
TEST(NamelistWrite, UnderDecimalCommaEveryTypeReadsBack) {
  const Keys comma = {{FOR_KEY_DECIMAL, "COMMA"}};
  // Delimiters are needed by WRITE, because s and t hold commas and semicolons. The keys are added
  // to copies, so that comma stays without DELIM for the READs.
  const Keys delimited = Keys(comma).add({FOR_KEY_DELIM, "QUOTE"});
  const Keys narrow = Keys(delimited).add({FOR_KEY_RECL, 64});
  for (const for_io_stmt_flags flags : {dollar, standard, compact}) {
    SCOPED_TRACE(flags);
    EveryType sent;
    // The two ways of reading fill objects of their own, so that one can't hide a value missed by
    // the other.
    EveryType from_file = EveryType::cleared(), from_internal = EveryType::cleared();

    const string text = written(sent.members(), flags, narrow);
    const Keys old_file = Keys(comma).add({FOR_KEY_FILE, "out"}).add({FOR_KEY_STATUS, "OLD"});
    ASSERT_EQ(open_unit(unit, old_file, flags), 0);
    Statement read_file = {unit, iostat | flags};
    EXPECT_EQ(read_file.run(for_read_seq_nml, group("run", from_file.members())), 0) << text;
    EXPECT_EQ(close_unit(unit), 0);
    EXPECT_EQ(from_file.bytes(), sent.bytes()) << text;

    constexpr size_t length = 64;
    string file(12 * length, ' ');
    // WRITE and READ below are given the same items, so READ sees the 12 records of 64 characters
    // that WRITE has filled.
    const Items into = Items(character_array(file, length));
    Statement write_internal = Statement{FOR_UNIT_INTERNAL, iostat | flags}.with(delimited);
    EXPECT_EQ(write_internal.run_internal(for_write_int_nml, group("run", sent.members(), into)),
              0);
    Statement read_internal = Statement{FOR_UNIT_INTERNAL, iostat | flags}.with(comma);
    EXPECT_EQ(
        read_internal.run_internal(for_read_int_nml, group("run", from_internal.members(), into)),
        0)
        << file;
    EXPECT_EQ(from_internal.bytes(), sent.bytes()) << file;
  }
}

TEST(NamelistWrite, UnsuitableUnitsAreRefused) {
  const Members run = Members().add("n", 7);
  // The text is the status alone, so the file has stayed empty. Direct access below is refused
  // with the same status, although that unit is formatted.
  EXPECT_EQ(written(run, standard, {{FOR_KEY_FORM, "UNFORMATTED"}}), "<31>");
  EXPECT_EQ(written(run, standard | FOR_IO_DOS_STYLE,
                    {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 40}}),
            "<31>");
  // STATUS='OLD' relies on the file that the calls of written() above have left behind.
  ASSERT_EQ(
      open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ACTION, "READ"}}),
      0);
  EXPECT_EQ(Statement{unit}.run(for_write_seq_nml, group("run", run)), 47);
}

}  // namespace
