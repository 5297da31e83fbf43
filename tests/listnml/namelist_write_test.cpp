// Namelist WRITE.
#include <gtest/gtest.h>

#include <cfloat>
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
constexpr for_io_stmt_flags compact = standard | FOR_IO_HIGH_BITS | FOR_IO_COMPACT_G;

// The file after one WRITE, and the IOSTAT value if there is one.
string written(const Members& variables, for_io_stmt_flags flags, Keys open = {}) {
  std::remove("out");
  EXPECT_EQ(open_unit(unit, open.add({FOR_KEY_FILE, "out"}), iostat | flags), 0);
  const int32_t status =
      Statement{unit, iostat | flags}.run(for_write_seq_nml, group("run", variables));
  EXPECT_EQ(close_unit(unit), 0);
  return support::file_bytes("out") + failed(status);
}

// The same for an internal file that held only '#', with a bar behind each record.
string written_into(size_t records, size_t length, const Members& variables,
                    for_io_stmt_flags flags = compact) {
  string file(records * length, '#');
  const int32_t status = Statement{FOR_UNIT_INTERNAL, iostat | flags}.run_internal(
      for_write_int_nml, group("run", variables, Items(character_array(file, length))));
  for (; records != 0; --records) file.insert(records * length, "|");
  return file + failed(status);
}

TEST(NamelistWrite, StylesAndFlagsShapeTheGroup) {
  const vector<float> x = {1, 1, 2.5};
  const Members run = Members().add("n", 7).add("eightchr", x);
  EXPECT_EQ(written(run, compact),
            " &RUN\n N       = 7,\n EIGHTCHR        = 2*1.000000       , 2.500000\n /\n");
  EXPECT_EQ(written(run, dollar | FOR_IO_NML_KEEP_CASE),
            " $run\n n       =           7,\n"
            " eightchr        = 2*1.000000       ,   2.500000    \n $end\n");
  EXPECT_EQ(written(run, standard | FOR_IO_NML_NAMES_ONLY), " &RUN\n N,\n EIGHTCHR\n /\n");
  EXPECT_EQ(written(Members(), dollar), " $RUN\n $END\n");
}

TEST(NamelistWrite, ValuesHaveTheFormOfTheirType) {
  const vector<int32_t> grid = {1, 2, 3, 4, 1, 6};
  const vector<float> zeros = {0.0F, -0.0F};
  const vector<std::complex<float>> z = {{1, 2}, {1, 2}, {1, -3}};
  const vector<Logical<>> truths = {true_value, true_value, false_value};
  const std::pair<Item, string> cases[] = {
      {section(grid.data(), {{1, 3, 2}}), " 1, 3, 1"},
      {section(&grid[4], {{1, 2, -4}, {0, 1, 1}}), " 2*1, 6, 2"},
      {z, " 2*(1.000000,2.000000), (1.000000,-3.000000)"},
      {truths, " 2*T, F"},
  };
  for (const auto& [item, text] : cases) {
    EXPECT_EQ(written(Members().add("x", item), compact), " &RUN\n X       =" + text + "\n /\n");
  }
  EXPECT_EQ(written(Members().add("x", zeros), compact | FOR_IO_KEEP_MINUS_ZERO),
            " &RUN\n X       = 0.000000, -0.000000\n /\n");
}

TEST(NamelistWrite, StringsAreDelimitedByStyleAndMode) {
  const string names = "a'a'b\"";
  const Members run = Members().add("s", character_array(names, 2));
  EXPECT_EQ(written(run, standard), " &RUN\n S       = a'a'b\"\n /\n");
  EXPECT_EQ(written(run, standard, {{FOR_KEY_DELIM, "QUOTE"}}),
            " &RUN\n S       = 2*\"a'\", \"b\"\"\"\n /\n");
  EXPECT_EQ(written(run, dollar), " $RUN\n S       = 2*'a''', 'b\"'\n $END\n");
}

TEST(NamelistWrite, FullRecordsAreContinued) {
  const Keys narrow = {{FOR_KEY_RECL, 16}, {FOR_KEY_DELIM, "APOSTROPHE"}};
  const Members text = Members().add("s", "abc'defghijklmnopqrst");
  EXPECT_EQ(written(text, standard, narrow),
            " &RUN\n S       = 'abc\n''defghijklmnopq\nrst'\n /\n");
  EXPECT_EQ(written(text, dollar, narrow),
            " $RUN\n S       = 'abc\n ''defghijklmnop\n qrst'\n $END\n");

  const Keys fixed =
      Keys(narrow).add({FOR_KEY_RECORDTYPE, "FIXED"}).add({FOR_KEY_CARRIAGECONTROL, "LIST"});
  EXPECT_EQ(written(Members().add("s", "abcdefghijklmnopqrstu"), standard, fixed),
            " &RUN           \n S       = 'abcd\nefghijklmnopqrst\nu'              \n"
            " /              \n");

  // A doubled delimiter that has to leave a FIXED record's last column, whose pad a READ would take
  // for a part of the string, fails the WRITE.
  EXPECT_EQ(written(text, standard, fixed), " &RUN           \n<66>");

  const vector<int8_t> fives = {5, 5, 5};
  EXPECT_EQ(written(Members().add("k", fives), standard, narrow), " &RUN\n K       =\n  3*5\n /\n");
  EXPECT_EQ(written(Members().add("fifteen_letters", 1), standard, narrow), " &RUN\n<66>");
}

TEST(NamelistWrite, ComponentsAreWrittenWithTheirPaths) {
  struct Inner {
    int8_t k;
  };
  struct Outer {
    int32_t i;
    Inner r[2];
  } p[3] = {{1, {{2}, {3}}}, {}, {4, {{5}, {6}}}};
  const vector<int32_t> none;
  const Members outer = Members()
                            .add("i", p->i)
                            .add("r", structures(p->r, 2), Members().add("k", p->r->k))
                            .add("none", none);
  const Members run = Members()
                          .add("empty", structures(p, 0), outer)
                          .add("p", structures(p, {{-1, -1, 1}, {0, 1, 2}}), outer)
                          .add("n", 7);
  EXPECT_EQ(written(run, compact),
            " &RUN\n P(-1,0)%I       = 1,\n P(-1,0)%R(1)%K       = 2,\n P(-1,0)%R(2)%K       = 3,\n"
            " P(-1,1)%I       = 4,\n P(-1,1)%R(1)%K       = 5,\n P(-1,1)%R(2)%K       = 6,\n"
            " N       = 7\n /\n");
  EXPECT_EQ(written(Members().add("longer", structures(p->r, 1), Members().add("k", p->r->k)),
                    compact, {{FOR_KEY_RECL, 10}}),
            " &RUN\n LONGER(1)\n %K      =\n  2\n /\n");
}

TEST(NamelistWrite, OnlyTheStandardStyleLeavesOutEmptyArrays) {
  const vector<int32_t> none;
  const Members run = Members().add("z", none).add("l", true_value);
  EXPECT_EQ(written(run, standard), " &RUN\n L       = T\n /\n");
  EXPECT_EQ(written(run, dollar), " $RUN\n Z       =,\n L       = T\n $END\n");
}

TEST(NamelistWrite, InternalFilesKeepEachVariableOnOneRecordIfTheyCan) {
  const vector<int8_t> k = {1, 2, 3, 4, 5, 6};
  const Members run = Members().add("n", int8_t{7}).add("k", section(k.data(), {{1, 3, 1}}));
  EXPECT_EQ(written_into(1, 28, run), "&RUN N= 7,K= 1, 2, 3/       |");
  EXPECT_EQ(written_into(3, 16, run), "&RUN N= 7,      |K= 1, 2, 3/     |################|");
  EXPECT_EQ(written_into(1, 16, run), "&RUN N= 7,K=    |<27>");
  EXPECT_EQ(written_into(3, 16, Members().add("k", k)),
            "&RUN            |K= 1, 2, 3, 4,  | 5, 6/          |");
  EXPECT_EQ(written_into(1, 3, run), "   |<66>");
}

// A value whose digits would round beyond the largest of its type gets those toward zero, so
// that READ of the group takes it.
TEST(NamelistWrite, LargestValuesReadBackInEveryRoundingMode) {
  for (const char* mode : {"NEAREST", "UP", "DOWN", "ZERO", "COMPATIBLE"}) {
    SCOPED_TRACE(mode);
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
    EXPECT_EQ(written(Members().add("x", x_back).add("z", z_back), standard), text);
  }
}

TEST(NamelistWrite, UnsuitableUnitsAreRefused) {
  const Members run = Members().add("n", 7);
  EXPECT_EQ(written(run, standard, {{FOR_KEY_FORM, "UNFORMATTED"}}), "<31>");
  EXPECT_EQ(written(run, standard | FOR_IO_DOS_STYLE,
                    {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_FORM, "FORMATTED"}, {FOR_KEY_RECL, 40}}),
            "<31>");
  ASSERT_EQ(
      open_unit(unit, {{FOR_KEY_FILE, "out"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_ACTION, "READ"}}),
      0);
  EXPECT_EQ(Statement{unit}.run(for_write_seq_nml, group("run", run)), 47);
}

}  // namespace
