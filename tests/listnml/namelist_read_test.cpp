// Namelist READ.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "listnml/failed.h"
#include "support/child.h"
#include "support/namelist.h"
#include "support/scratch_folder.h"

namespace {

using namespace fortran;
using std::string;
using std::vector;

constexpr int32_t unit = 10;
// Both styles carry iostat, so that a failing statement hands back a status, which the tests
// compare. Without FOR_IO_STD_STYLE the group begins with $ in place of &.
constexpr for_io_stmt_flags dollar = iostat, standard = iostat | FOR_IO_STD_STYLE;

struct Inner {
  int32_t k;
  int32_t v[2];
};

struct Outer {
  int32_t i;
  char s[4];
  Inner r;
};

// The descriptors point into the one structure passed in. For an array of structures the first
// element is passed, and the array's own descriptor from structures() leads to the others.
Members components_of(Outer& first) {
  const Members inner = Members().add("k", first.r.k).add("v", section(first.r.v, {{1, 2, 1}}));
  return Members()
      .add("i", first.i)
      .add("s", characters(first.s))
      .add("r", structure(first.r), inner);
}

// Each variable is a heap block of its own, so that a sanitizer sees a store outside it.
struct Variables {
  // Numbers start at zero, so an element that a null value or a subscript passes over shows as 0
  // in the expected text. The vectors must keep their size once members() has run, as READ stores
  // at the addresses taken there.
  vector<int32_t> n = {0}, truth = {0}, x = vector<int32_t>(4), m = vector<int32_t>(6), none = {};
  vector<double> f = vector<double>(2);
  // The imaginary part starts at 9, so that z = 3 can be seen to clear it: the expected text is
  // (3,0).
  vector<std::complex<float>> z = {{0, 9}};
  vector<Logical<>> l = vector<Logical<>>(3);
  // Dots show which characters a READ left alone, as against the blanks it pads with: s(2:3) =
  // 'xyz' gives .xy... and no blanks.
  string s = "......", c = "......";
  vector<Outer> p = {Outer{}}, q = vector<Outer>(3);

  Members members() {
    Members all;
    all.add("p", structure(p[0]), components_of(p[0]));
    all.add("q", structures(q.data(), 3), components_of(q[0]));
    all.add("n", n[0]).add("truth", truth[0]).add("x", x).add("none", none);
    // A triple holds the lower bound, the upper bound and the step in memory, counted in elements.
    // So m is m(0:1,-1:1), where m(1,-1) is m[1] and m(1,0) is m[1 + 2] = m[3].
    all.add("m", section(m.data(), {{0, 1, 1}, {-1, 1, 2}})).add("f", f).add("z", z[0]);
    return all.add("l", l).add("s", s).add("c", character_array(c, 2));
  }

  vector<string> texts() const {
    // A comma goes before each value, and the first one is then overwritten by the equals sign:
    // ",1,7" becomes "=1,7".
    auto list = [](const char* name, const auto&... values) {
      std::ostringstream text;
      ((text << ',' << values), ...);
      return name + text.str().replace(0, 1, "=");
    };
    // An untouched s holds NULs and prints as nothing, so a structure with only v(1) set to 1
    // reads 0,,0,1,0. The limit given to strnlen is needed because a filled s has no terminator.
    auto outer = [&](const char* name, const Outer& o) {
      return list(name, o.i, string(o.s, strnlen(o.s, sizeof o.s)), o.r.k, o.r.v[0], o.r.v[1]);
    };
    // A NaN is replaced by NAN so that its sign can't alter the text. Logicals show their bits,
    // since T is stored as -1 while l = 1 stores 1.
    return {list("n", n[0]),
            list("truth", truth[0]),
            list("x", x[0], x[1], x[2], x[3]),
            list("m", m[0], m[1], m[2], m[3], m[4], m[5]),
            list("f", std::isnan(f[0]) ? NAN : f[0], f[1]),
            list("z", z[0]),
            list("l", l[0].bits, l[1].bits, l[2].bits),
            list("s", s),
            list("c", c),
            outer("p", p[0]),
            outer("q1", q[0]),
            outer("q2", q[1]),
            outer("q3", q[2])};
  }

  // The variables that have changed, and the IOSTAT value if there is one.
  string changes(int32_t status) const {
    // The comparison with a fresh object goes by position, so storing a value equal to the initial
    // one leaves no trace: n = 0 gives an empty text.
    const vector<string> before = Variables().texts(), after = texts();
    string text;
    for (size_t i = 0; i < after.size(); ++i) text += after[i] == before[i] ? "" : after[i] + ";";
    return text + failed(status);
  }
};

// The file has to exist before the open, which asks for STATUS='OLD'. ASSERT_EQ returns from this
// helper alone, so a caller goes on even if the open has failed.
void open_input(const string& text, for_io_stmt_flags flags, Keys keys = {}) {
  support::make_file("in", text);
  ASSERT_EQ(open_unit(unit, keys.add({FOR_KEY_FILE, "in"}).add({FOR_KEY_STATUS, "OLD"}), flags), 0);
}

string read(const string& text, for_io_stmt_flags flags = standard, const Keys& open = {}) {
  Variables variables;
  open_input(text, flags, open);
  const int32_t status =
      Statement{unit, flags}.run(for_read_seq_nml, group("run", variables.members()));
  // The unit is closed after a failed READ too, so that the next call can open it on a new file.
  EXPECT_EQ(close_unit(unit), 0);
  return variables.changes(status);
}

string read_internal(const string& file, size_t length, for_io_stmt_flags flags = standard,
                     const Keys& keys = {}) {
  Variables variables;
  Statement statement = {FOR_UNIT_INTERNAL, flags};
  if (!keys.slots.empty()) statement.with(keys);
  // The internal file is passed as an item of the group, cut into records of length characters: 32
  // characters with a length of 16 make two records.
  return variables.changes(statement.run_internal(
      for_read_int_nml, group("run", variables.members(), Items(character_array(file, length)))));
}

void expect_assignments(std::initializer_list<std::pair<string, string>> cases) {
  for (const auto& [text, changes] : cases)
    EXPECT_EQ(read("&run " + text + " /\n"), changes) << text;
}

TEST(NamelistRead, ValuesOfEachType) {
  // In the case with truth, that word starts like a logical value, but the equals sign on the next
  // record makes it a name, so l keeps its three values and truth gets 1. In 1+2 the sign starts
  // an exponent without a letter, which gives 100. The string broken behind a'' gets one
  // apostrophe and nothing for the record end.
  expect_assignments({
      {"", ""},
      {"N = -5, f = 1.5d2 -.25", "n=-5;f=150,-0.25;"},
      {"f = inf, -Infinity n=1", "n=1;f=inf,-inf;"},
      {"f = NaN(1) 1+2", "f=nan,100;"},
      {"z = ( 1.5 ,\n -2 ! imaginary\n )", "z=(1.5,-2);"},
      {"z = 3", "z=(3,0);"},
      {"l = .TRUE. false t truth\n = 1", "truth=1;l=-1,0,-1;"},
      {"l = F\n.true. T", "l=0,-1,-1;"},
      {"f = Inf .5", "f=inf,0.5;"},
      {"f = NaN\n.5", "f=nan,0.5;"},
      {"l = 2*T, f(2) = 4", "f=0,4;l=-1,-1,0;"},
      {"s = 'a''\nb'", "s=a'b   ;"},
      {"s = \"longer than it\"", "s=longer;"},
      {"c = 2*ab 7z n = 2", "n=2;c=abab7z;"},
      {"s(2:3) = 'xyz', c(2:3)(:1) = 'a' 'b'", "s=.xy...;c=..a.b.;"},
  });
  // The comma inside 1,5 is a decimal comma, the one behind the blank separates, and the one
  // inside 2,25 is decimal again, which gives 1.5 and 2.25.
  EXPECT_EQ(read("&run n=1 f=1,5 ,2,25/", standard, {{FOR_KEY_DECIMAL, "COMMA"}}),
            "n=1;f=1.5,2.25;");
  EXPECT_EQ(read(" $run l = F .true. f = Inf .5 $end\n", dollar), "f=inf,0.5;l=0,-1,0;");
}

TEST(NamelistRead, SubscriptsRepeatsAndNullValuesChooseTheElements) {
  // A repeat count without a value stands for that many null values, so 3*, 5 puts 5 into x(4).
  // With x(4:1:-2) the values go to x(4) and then x(2). A comma that opens a record behind 3 still
  // belongs to that 3 and adds no null value. An upper bound of 100 is accepted as long as the
  // values given fit into x.
  expect_assignments({
      {"x = 1, 2*7", "x=1,7,7,0;"},
      {"x = , , 4", "x=0,0,4,0;"},
      {"x = 1,\n, 3\n, 4,,,", "x=1,0,3,4;"},
      {"x = 3*, 5", "x=0,0,0,5;"},
      {"x(2) = 7, 8", "x=0,7,8,0;"},
      {"x(1:3:2) = 2*6", "x=6,0,6,0;"},
      {"x(4:1:-2) = 1 2", "x=0,2,0,1;"},
      {"x(3:100) = 1 2", "x=0,0,1,2;"},
      {"m(1,-1) = 1 2 3", "m=0,1,2,3,0,0;"},
      {"m( 1, ! the second row\n : ) = 1 2 3", "m=0,1,0,2,0,3;"},
      {"n = , none = , truth = 1", "truth=1;"},
  });
}

TEST(NamelistRead, StructuresTakeValuesComponentByComponent) {
  // Values run on through the components in order, and a repeat count may cross from one to the
  // next: in q = 1, 4*, 2, ab the four null values cover s, k and both elements of v, so 2 reaches
  // q(2)%i. A named scalar component also runs on, as p%r%k = 3*2 shows, but a subscripted one
  // such as v(1) doesn't. Values stored before status 18 stay stored.
  expect_assignments({
      {"p%i = 3, p.r.v(2) = 4, P%S(2:) = 'xy', p%s(:1) = w", "p=3,wxy ,0,0,4;"},
      {"p = 3, 'xy', 2*5,", "p=3,xy  ,5,5,0;"},
      {"p%r = , 1", "p=0,,0,1,0;"},
      {"p%r%k = 3*2", "p=0,,2,2,2;"},
      {"q = 1, 4*, 2, ab", "q1=1,,0,0,0;q2=2,ab  ,0,0,0;"},
      {"q(3:1:-2)%r%v(2) = 1 2", "q1=0,,0,0,2;q3=0,,0,0,1;"},
      {"q(2:)%r = 4*1", "q2=0,,1,1,1;q3=0,,1,0,0;"},
      {"q%i = 1,,3", "q1=1,,0,0,0;q3=3,,0,0,0;"},
      {"q(2)\n%\ni = 1 'a'", "q2=1,a   ,0,0,0;"},
      {"p = 1 'a' 3*2 9", "p=1,a   ,2,2,2;<18>"},
      {"q(1:2)%i = 1 2 3", "q1=1,,0,0,0;q2=2,,0,0,0;<18>"},
      {"p%r%v(1) = 1 2", "p=0,,0,1,0;<18>"},
  });
}

TEST(NamelistRead, MistakesHaveTheirMessagesAndStoreNothing) {
  // Twenty digits exceed the range of a 64-bit integer, so a bound, stride or repeat count made of
  // them has to be handled without wrapping round.
  const string huge = "99999999999999999999";
  // Texts are grouped by the status they share. Where a value may be stored before the mistake is
  // met, it is 0, the initial value, so that changes() shows the status alone. In n = 0 ! the
  // comment swallows the slash that is appended below, and READ runs to the end of the file.
  const std::pair<int, vector<string>> cases[] = {
      {17,
       {"n 1",
        "n = truth = 1",
        ", n = 1",
        "n = 1x",
        "n = 1.5",
        "f = 1.2.3",
        "f = nope",
        "n = #",
        "x = -2*1",
        "x = 0*1",
        "x = 2*2*1",
        "x() = 1",
        "x(1:2:0) = 1",
        "x(1 2) = 1",
        "x(--1) = 1",
        "s(0:1) = 'a'",
        "s(1:-" + huge + ") = 'a'",
        "s(2) = 'a'",
        "z = (1,,2)",
        "z = (1 2)",
        "n%i = 1",
        "p%r.k = 1",
        "c = '..'\n'b'"}},
      {18,
       {"n = 0 1", "n = 1*1", "n = 0,,", "p%i = 0,,", "x = 4*0 1", "x(2:2) = 0 1", "none = 1",
        "x = " + huge + "*0", "x(1:4:" + huge + ") = 0 1", "x(4:1:-" + huge + ") = 0 1"}},
      {19,
       {"y = 1", "i = 1", "p%y = 1", "x(0) = 1", "x(5) = 1", "x(" + huge + ") = 1", "x(3:2) = 1",
        "x(2:-" + huge + ":-1) = 1", "m(1) = 1", "p(1)%i = 1", "q(2:4)%i = 1",
        "q(1:2)%r%v(1:2) = 1", "n(1:1) = 1", "s(3:2) = 'a'", "s(7:) = 'a'",
        "s(1:" + huge + ") = 'a'"}},
      {64, {"n = 'a'", "s = (1,2)", "s = .true.", "f = T", "n = 2147483648"}},
      {FOR_IOSTAT_END, {"s = 'open", "n = 0 !"}},
  };
  for (const auto& [status, texts] : cases) {
    for (const string& text : texts) {
      EXPECT_EQ(read("&run " + text + " /\n"), failed(status)) << text;
    }
  }
  const for_io_stmt_flags strict = standard | FOR_IO_HIGH_BITS | FOR_IO_STRICT_LOGICALS;
  // Without the strict flags a logical takes a number as its bits and an integer takes T as -1.
  // With them both are refused.
  EXPECT_EQ(read("&run l = 1, n = T /"), "n=-1;l=1,0,0;");
  EXPECT_EQ(read("&run l = 1 /", strict), "<17>");
  EXPECT_EQ(read("&run n = T /", strict), "<17>");
  EXPECT_EQ(read("&run N = 1 /", standard | FOR_IO_NML_KEEP_CASE), "<19>");
}

TEST(NamelistRead, AMistakeIsReportedWithItsLineAndPosition) {
  Variables variables;
  string message(200, ' ');
  open_input("! title\n&run\n  x = 1,'2'\n/\n", standard);
  Statement statement = Statement{unit, standard}.with({{FOR_KEY_IOMSG, message}});
  EXPECT_EQ(statement.run(for_read_seq_nml, group("run", variables.members())), 64);
  EXPECT_NE(message.find("in, line 3, position 11 "), string::npos) << message;

  // Records of 8 characters put the unknown y in column 3 of the second one. With no file name to
  // give, the message has NML Read in its place.
  const string file = "&run n=1  y=2 / ";
  EXPECT_EQ(statement.run_internal(for_read_int_nml, group("run", variables.members(),
                                                           Items(character_array(file, 8)))),
            19);
  EXPECT_NE(message.find("NML Read, line 2, position 3 "), string::npos) << message;
}

TEST(NamelistRead, TheGroupIsFoundAmongOtherText) {
  // Passed over are an unpaired apostrophe, a longer group name, a start within a string, one
  // within a comment, and an & parted from its name by a record end. READ stops at &end, so n = 7
  // is not taken.
  EXPECT_EQ(read("Don't edit\n&runner n = 1, s = '&run n=2 /' /\n! &run n=3 /\n&\nrun n=4 /\n"
                 "\t&RUN ! the real one\n q(2)%i = 5, q(3) = 6, 'six' ! partly\n&end\n&run n=7 /"),
            "q2=5,,0,0,0;q3=6,six ,0,0,0;");
  EXPECT_EQ(read("&other /\n"), "<-1>");
  // The dollar form starts a group in column 2: the starts in columns 1 and 3 are skipped. Column
  // 1 of a later record is ignored as well, which is why #x=4 sets x.
  EXPECT_EQ(read("$run n=1 $\n  $run n=2 $\n $run n=3,\n#x=4$end\n", dollar), "n=3;x=4,0,0,0;");
  EXPECT_EQ(read(" $run p%i=1, q(2)%r%v = 2 3 $", dollar), "p=1,,0,0,0;q2=0,,0,2,3;");
  EXPECT_EQ(read(" $run n%i=1 $", dollar), "<17>");
  // A slash doesn't end a group in this style.
  EXPECT_EQ(read(" $run n=1/", dollar), "<17>");
  // The length 32 is spelled out because the literal holds NULs, at which a plain conversion to
  // string would stop. They act as blanks behind the group name.
  EXPECT_EQ(read_internal(string("&a s='' / &run\0\0"
                                 "x=1,2/          ",
                                 32),
                          16),
            "x=1,2,0,0;");
  // The file ends before the group does, yet the value read so far stays in n.
  EXPECT_EQ(read_internal("&run n=1", 8), "n=1;<-1>");
}

// Under DECIMAL='COMMA' the first comma of a number is its decimal comma only for a real or a
// complex variable; behind an integer or a logical it separates values, as output puts it there.
// A comma that starts a value is a null value, and a semicolon separates nothing.
TEST(NamelistRead, UnderDecimalCommaACommaEndsAnIntegerAndIsARealsDecimalComma) {
  const Keys comma = {{FOR_KEY_DECIMAL, "COMMA"}};
  // In f=1,,5 the first comma belongs to the number 1 and the second separates, so 5 is the next
  // value. In n=1,5e1 the comma ends the integer, and 5e1 is then one value too many, hence 18.
  const std::pair<const char*, const char*> cases[] = {
      {"n=3,", "n=3;"},
      {"x=3,-4,", "x=3,-4,0,0;"},
      {"x=2*7,", "x=7,7,0,0;"},
      {"x=3,,5", "x=3,0,5,0;"},
      {"x=2*,5,", "x=0,0,5,0;"},
      {"x=1,\n2,\n", "x=1,2,0,0;"},
      {"x=1\n,2", "x=1,2,0,0;"},
      {"x=1 2,5", "x=1,2,5,0;"},
      {"n=1,2", "n=1;<18>"},
      {"n=1, f=2", "n=1;f=2,0;"},
      {"n=1,5e1", "n=1;<18>"},
      {"n=1.5", "<17>"},
      {"f=1,5", "f=1.5,0;"},
      {"f=3, 4,", "f=3,4;"},
      {"f=1,\n2,5", "f=1,2.5;"},
      {"f=1,,5", "f=1,5;"},
      {"f=,5", "f=0,5;"},
      {"f=1,5,2,5,", "f=1.5,2.5;"},
      {"f=2*1,5,", "f=1.5,1.5;"},
      {"f=1,0E+10,-0,25", "f=1e+10,-0.25;"},
      {"z=(1,5,-2,5),", "z=(1.5,-2.5);"},
      {"z=( 1,5 ,\n 2, ),", "z=(1.5,2);"},
      {"z=3,", "z=(3,0);"},
      {"z=(1,5;2,5)", "<17>"},
      {"l=T,2*F,", "l=-1,0,0;"},
      {"p=3,'xy',4,5,6,", "p=3,xy  ,4,5,6;"},
      {"q(2)%r%v=2*1, q(2)%i=4,", "q2=4,,0,1,1;"},
  };
  for (const auto& [text, changes] : cases) {
    const string group = "&run " + string(text) + " /";
    EXPECT_EQ(read(group + "\n", standard, comma), changes) << text;
    // Here the whole text is one record, so a newline in a case is a character inside it and has
    // to separate values as a record end does.
    EXPECT_EQ(read_internal(group, group.size(), standard, comma), changes) << text;
  }
}

// Names are found in any order and, unless case is kept, in any case; of two variables of one
// name, the first is named.
TEST(NamelistRead, EachNameOfABigGroupFindsItsVariable) {
  constexpr int count = 3000;
  vector<string> names;
  for (int i = 0; i < count; ++i) names.push_back((i % 2 ? "Va" : "vA") + std::to_string(i));
  // This differs from Va7 in case alone, so it is a second variable of that name unless case is
  // kept.
  names.push_back("va7");
  vector<int32_t> values(names.size());
  Members members;
  for (size_t i = 0; i < names.size(); ++i) members.add(names[i], values[i]);
  string upper = "&big", exact = "&big";
  // Names are given in the reverse of the order in which they were added, so a search that just
  // moves forward through the group would miss them.
  for (int i = count - 1; i >= 0; --i) {
    upper += " VA" + std::to_string(i) + "=" + std::to_string(i);
    exact += " " + names[i] + "=" + std::to_string(i);
  }
  const for_io_stmt_flags keep_case = standard | FOR_IO_NML_KEEP_CASE;
  const std::tuple<string, for_io_stmt_flags, int32_t> cases[] = {
      {upper, standard, 0}, {exact, keep_case, 0}, {upper, keep_case, 19}};
  for (const auto& [text, flags, status] : cases) {
    // The filler is -1 because 0 is a value that the text assigns, to the first name.
    std::ranges::fill(values, -1);
    open_input(text + " /\n", flags);
    Statement read = {unit, flags};
    EXPECT_EQ(read.run(for_read_seq_nml, group("big", members)), status);
    EXPECT_EQ(close_unit(unit), 0);
    if (status != 0) continue;
    for (int i = 0; i < count; ++i) ASSERT_EQ(values[i], i) << names[i];
    // The later va7 is untouched: VA7 went to the first match, and with case kept Va7 doesn't
    // match it.
    EXPECT_EQ(values[count], -1);
  }
}

TEST(NamelistRead, AStringOfAnyLengthIsReadWhole) {
  string expected(100'000, 'a'), text(expected.size(), ' ');
  expected.back() = 'z';
  // The string is broken after 5000 characters. The record end must add nothing, or the comparison
  // would fail, and the z at the end shows that the tail has arrived.
  open_input("&run s='" + expected.substr(0, 5000) + "\n" + expected.substr(5000) + "'/", standard);
  EXPECT_EQ(Statement{unit}.run(for_read_seq_nml, group("run", Members().add("s", text))), 0);
  EXPECT_EQ(text, expected);
}

TEST(NamelistRead, StringsOfNoLengthTakeTheirValues) {
  // One byte gives the descriptors an address. It is const, as a string of length zero has no room
  // for a character to be stored.
  const char place = 0;
  const Item scalar(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_BLOCK, {0, slot(&place), 0});
  const Item array(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_ARRAY, {1, slot(&place), 0, 1, 2, 0});
  const Items run = group("run", Members().add("s", scalar).add("c", array));
  open_input("&run s='a' c='b','c' /\n&run c=3*'d' /\n", standard);
  EXPECT_EQ(Statement{unit}.run(for_read_seq_nml, run), 0);
  // The number of values still counts for strings of no length: two were taken above, while a
  // repeat count of 3 is too many.
  EXPECT_EQ(Statement{unit}.run(for_read_seq_nml, run), 18);
}

TEST(NamelistRead, QuestionMarksListTheGroup) {
  // The listing goes to standard output, so READ runs in a child whose output is caught. The exit
  // status 3 is a status of 0 plus the final n.
  const support::ChildResult child = support::run_child([] {
    int32_t n = 1;
    // A lone question mark lists names, while =? lists values as they stand, here n = 2. Reading
    // then goes on and sets n to 3.
    open_input("?\n&run n=2 =?\n n=3 /", standard);
    Statement statement = Statement{unit, standard}.with({{FOR_KEY_ROUND, "UP"}});
    const int32_t status = statement.run(for_read_seq_nml, group("run", Members().add("n", n)));
    _exit(status + n);
  });
  EXPECT_EQ(child.status, 3);
  EXPECT_EQ(child.out, " &RUN\n N\n /\n &RUN\n N       =           2\n /\n");
}

TEST(NamelistRead, AnyTextGivesAssignmentsOrAKnownMessage) {
  // The last piece is 2^32 + 1, which would pass for 1 if it were cut to 32 bits.
  const vector<string> pieces = {"n=", "x",  "m",   "p",   "q",     "c",         "s", "z=", "%r",
                                 "%v", "%s", "=",   "=",   "(",     ")",         ":", ",",  " ",
                                 "1",  "2",  "-",   "*",   ".",     "'",         "T", "!",  "/",
                                 "e",  "\n", "nan", "(2)", "(1:2)", "4294967297"};
  // A fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 20'000; ++round) {
    Variables variables;
    string text = "&run ";
    for (int i = 0; i < 12; ++i) text += pieces[random() % pieces.size()];
    // The text is cut or padded to 80 characters, eight records of 10, so that pieces are also
    // broken at record ends.
    text.resize(80, ' ');
    const int32_t status = Statement{FOR_UNIT_INTERNAL, standard}.run_internal(
        for_read_int_nml, group("run", variables.members(), Items(character_array(text, 10))));
    ASSERT_TRUE(status <= 0 || (status >= 17 && status <= 19) || status == 64) << text;
  }
}

// Without padding, so that two can be compared as bytes.
struct Everything {
  // Fields are ordered so that none needs a gap before it: r4, i2, i1 and l1 take 4 + 2 + 1 + 1 =
  // 8 bytes. A new field has to keep this up, as well as a total size that is a multiple of 16,
  // the alignment of __float128.
  __float128 r16;
  Complex16 c16;
  std::complex<double> c8;
  double r8[4];
  std::complex<float> c4;
  int64_t i8;
  Logical<int64_t> l8;
  Outer nested[2][2];
  int32_t strided[40];
  float r4;
  int16_t i2;
  int8_t i1;
  Logical<int8_t> l1;
  char text[32];

  Members members(bool with_structures) {
    Members all;
    all.add("r16", r16).add("c16", c16).add("c8", c8).add("r8", section(r8, {{1, 4, 1}}));
    // The section flipped starts at strided[38] and steps back by two, so its 20th element is
    // strided[38 - 2 * 19] = strided[0]. The odd elements stay zero, and a store into one of them
    // would show in the byte comparison.
    all.add("c4", c4).add("i8", i8).add("l8", l8).add("flipped",
                                                      section(&strided[38], {{1, 20, -2}}));
    all.add("r4", r4).add("i2", i2).add("i1", i1).add("l1", l1).add("text", characters(text));
    if (!with_structures) return all;
    return all.add("nested", structures(*nested, {{0, 1, 1}, {1, 2, 2}}), components_of(**nested));
  }
};

TEST(NamelistRead, WhatWasWrittenIsReadBack) {
  for (const for_io_stmt_flags style : {standard, dollar}) {
    const bool with_structures = true;
    Everything original = {1.25,
                           {-1e10, 2},
                           {-0.5, -1e-200},
                           {0, 0, 1e300, -INFINITY},
                           {1, 2},
                           INT64_MIN,
                           {-1},
                           {},
                           {},
                           0.3F,
                           -32768,
                           127,
                           {-1},
                           "it's a \"string\" / & ! , "};
    // Division by 3 gives 0, 0, 1, 2, 2, 3 and so on, a mix of single values and pairs that can be
    // written with repeat counts.
    for (int i = 0; i < 40; i += 2) original.strided[i] = i / 3;
    for (int i = 0; i < 4 && with_structures; ++i) {
      original.nested[i / 2][i % 2] = {i, {'a', '\'', ' ', 'd'}, {-i, {i, 2}}};
    }
    // The literal leaves NULs behind it. Blanks take their place, as in a Fortran character
    // variable.
    std::ranges::replace(original.text, '\0', ' ');
    const Items written = group("all", original.members(with_structures));

    // Changing the record length one column at a time moves the places where lists and strings are
    // broken.
    for (int32_t recl = 48; recl < 80; ++recl) {
      Everything copy = {};
      const Keys keys = {{FOR_KEY_FILE, "all"},
                         {FOR_KEY_STATUS, "UNKNOWN"},
                         {FOR_KEY_RECL, recl},
                         {FOR_KEY_DELIM, "QUOTE"}};
      ASSERT_EQ(open_unit(unit, keys, style), 0);
      ASSERT_EQ(Statement{unit}.run(for_write_seq_nml, written), 0);
      ASSERT_EQ(close_unit(unit), 0);
      // Opening the file again puts the unit back at its start for the READ.
      ASSERT_EQ(open_unit(unit, keys, style), 0);
      EXPECT_EQ(Statement{unit}.run(for_read_seq_nml, group("all", copy.members(with_structures))),
                0);
      ASSERT_EQ(std::memcmp(&copy, &original, sizeof copy), 0) << support::file_bytes("all");
      // Deleting the file lets the next record length begin with a new one.
      ASSERT_EQ(close_unit(unit, {{FOR_KEY_DISPOSE, "DELETE"}}), 0);
    }

    Everything copy = {};
    const string file(60 * 50, ' ');
    const Items front(character_array(file, 60));
    Statement statement = Statement{FOR_UNIT_INTERNAL, style}.with({{FOR_KEY_DELIM, "QUOTE"}});
    EXPECT_EQ(statement.run_internal(for_write_int_nml,
                                     group("all", original.members(with_structures), front)),
              0);
    EXPECT_EQ(statement.run_internal(for_read_int_nml,
                                     group("all", copy.members(with_structures), front)),
              0);
    EXPECT_EQ(std::memcmp(&copy, &original, sizeof copy), 0) << file;
  }
}

}  // namespace
