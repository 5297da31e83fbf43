// The formats that generated code passes: full items, short items and variable format expressions.
#include <gtest/gtest.h>

#include "support/formatted.h"
#include "support/reports.h"

namespace {

using namespace fortran;

// The bytes of items, joined with "+".
using Compiled = std::string;

template <typename T>
Compiled bytes_of(const T& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

Compiled full(uint8_t code, int32_t repeat = 0, int32_t w = 0, uint8_t d = 0, uint8_t e = 0) {
  return bytes_of(for_compiled_fmt_item{code, 0, e, d, repeat, w});
}

Compiled brief(int code, int byte1 = 0, int byte2 = 0, int byte3 = 0) {
  return {char(code), char(byte1), char(byte2), char(byte3)};
}

Compiled string_item(const std::string& text) {
  return brief(FOR_FMT_STRING, 0, int(text.size())) + text + std::string(-text.size() % 4, '?');
}

// `item` with the flagged values taken through `reference`.
Compiled variable(Compiled item, unsigned flags,
                  for_vfe_ref reference = {0, FOR_VFE_BY_ADDRESS, FOR_TYPE_INTEGER4}) {
  item[1] = char(flags);
  for (unsigned flag : {FOR_VFE_REPEAT, FOR_VFE_W, FOR_VFE_D, FOR_VFE_E}) {
    item += bytes_of(flags & flag ? reference : for_vfe_ref{});
  }
  return item;
}

Compiled whole(const Compiled& items) { return full(FOR_FMT_BEGIN) + items + full(FOR_FMT_END); }

std::string written_with(const Compiled& format, const Items& items,
                         const uint64_t* table = nullptr) {
  return written_by(iostat, [&](int32_t unit) {
    return Statement{.unit = unit, .block = {nullptr, nullptr, table}}.run(for_write_seq_fmt, items,
                                                                           format.data());
  });
}

TEST(CompiledFormat, EveryShortItemActsAsItsText) {
  struct Case {
    const char* text;
    Compiled items;
    Items values;
  };
  const Items integers(5, 300), reals(-1234.56789, 0.125);
  const Compiled f = brief(84, 2, 9, 2), i = brief(86, 2, 10);
  const Case cases[] = {
      {"2('a'),2I10", brief(56, 9, 2) + string_item("a") + brief(57) + i, integers},
      {"BN,BZ,SP,2I10", brief(58) + brief(59) + brief(60) + i, integers},
      {"SP,SS,2I10", brief(60) + brief(61) + i, integers},
      {"SP,S,2I10", brief(60) + brief(62) + i, integers},
      {"-2P,2F9.2", brief(63, 0, -2) + f, reals},
      {"258X,2I10", brief(64, 0, 2, 1) + i, integers},
      {"T9,TL5,TR2,2I10", brief(65, 0, 9) + brief(66, 0, 5) + brief(67, 0, 2) + i, integers},
      {"Q,2I10,$,:,'a'", brief(68) + i + brief(69) + brief(70) + string_item("a"), integers},
      {"'a','',2I10,''", string_item("a") + string_item("") + i + string_item(""), integers},
      {"/,2/,2I10", brief(71) + brief(71, 0, 2) + i, integers},
      {"2A,A3", brief(72, 0, 2) + brief(81, 1, 3), Items("a", "bc", "d")},
      {"D,E", brief(73, 0, 1) + brief(74, 0, 1), reals},
      {"F,G", brief(75, 0, 1) + brief(76, 0, 1), reals},
      {"I,L", brief(77, 0, 1) + brief(78, 0, 1), Items(0, true_value)},
      {"O,Z,B", brief(79, 0, 1) + brief(80, 0, 1) + brief(93, 0, 1), Items(0, 0, 0)},
      {"D12.3,E12.4", brief(82, 1, 12, 3) + brief(83, 1, 12, 4), reals},
      {"G12.5,G0.3", brief(85, 1, 12, 5) + full(FOR_FMT_G_WDE, 1, 0, 3), reals},
      {"I5.3,L4", brief(87, 1, 5, 3) + brief(88, 1, 4), integers},
      {"I2,O3,Z4,B5", brief(86, 1, 2) + brief(89, 1, 3) + brief(91, 1, 4) + brief(94, 1, 5),
       Items(0, 9, 0, 5)},
      {"O6.4,Z6.5,B8.6", brief(90, 1, 6, 4) + brief(92, 1, 6, 5) + brief(95, 1, 8, 6),
       Items(9, 26, 5)},
      {"EN,ES", brief(96, 0, 1) + brief(98, 0, 1), reals},
      {"EN12.2,ES12.3", brief(97, 1, 12, 2) + brief(99, 1, 12, 3), reals},
      {"RU,2F9.2", brief(100) + f, reals},
      {"RD,2F9.2", brief(101) + f, reals},
      {"RZ,2F9.2", brief(102) + f, reals},
      {"RN,2F9.2", brief(103) + f, reals},
      {"RC,2F9.2", brief(104) + f, reals},
      {"RP,DC,2F9.2", brief(105) + brief(106) + f, reals},
      {"DC,DP,2F9.2", brief(106) + brief(107) + f, reals},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("(") + c.text + ")";
    const Format format(text);
    const std::string expected = written_by(iostat, [&](int32_t unit) {
      return FormattedStatement(unit).run(for_write_seq_fmt, c.values, &format.desc);
    });
    ASSERT_EQ(expected.find('<'), expected.npos) << text;
    EXPECT_EQ(written_with(brief(54) + c.items + brief(55), c.values), expected) << text;
  }
}

TEST(CompiledFormat, InvalidItems) {
  for (const Compiled& items :
       {full(FOR_FMT_NONE), brief(FOR_FMT_SHORT_NONE), full(FOR_FMT_GROUP_END)}) {
    EXPECT_EQ(written_with(whole(items), Items()), "<62>");
  }
  const Compiled real_expression =
      variable(full(FOR_FMT_X), FOR_VFE_REPEAT, {0, FOR_VFE_BY_ADDRESS, FOR_TYPE_REAL4});
  for (const Compiled& items : {full(52), full(116), real_expression}) {
    const auto child = support::run_child([&] { written_with(whole(items), Items()); });
    EXPECT_EQ(child.status, 8);
    EXPECT_NE(child.err.find("for_intrp_fmt"), child.err.npos);
  }
}

TEST(CompiledFormat, AStringTakesInputForALaterWrite) {
  Compiled format = whole(string_item("abc") + string_item("") + full(FOR_FMT_I_W, 1, 1) +
                          string_item("de") + string_item(""));
  int32_t n = 0;
  ASSERT_EQ(Statement{}.run_internal(for_read_int_fmt, Items("xyz5!", n), format.data()), 0);
  EXPECT_EQ(written_with(format, Items(n)), "xyz5! \n");
}

TEST(VariableFormat, ValuesAreCheckedUnlessTheListHasEnded) {
  int32_t n = 0;
  const uint64_t table[] = {slot(&n)};
  const Compiled i1 = full(FOR_FMT_I_W, 1, 1), f = full(FOR_FMT_F_WD, 1, 6, 1);
  struct Case {
    int32_t value;
    Compiled items;
    Items values;
    const char* expected;
  };
  const Case cases[] = {
      {2, variable(i1, FOR_VFE_REPEAT | FOR_VFE_W), Items(1, 2, 3), " 1 2\n 3\n"},
      {3, variable(full(FOR_FMT_E_WDE, 1, 11), FOR_VFE_D | FOR_VFE_E), Items(1.0), " 0.100E+001\n"},
      {2, variable(full(FOR_FMT_GROUP_BEGIN), FOR_VFE_REPEAT) + i1 + full(FOR_FMT_GROUP_END),
       Items(1, 2, 3), "12\n3\n"},
      {-1, variable(full(FOR_FMT_P), FOR_VFE_W) + f, Items(25.0), "   2.5\n"},
      {0, variable(full(FOR_FMT_X), FOR_VFE_REPEAT) + i1, Items(1), "1\n"},
      {0, variable(full(FOR_FMT_T), FOR_VFE_W) + i1, Items(1), "1\n"},
      {0, variable(full(FOR_FMT_ES_WD, 1, 9, 2), FOR_VFE_W), Items(-25.0), "-2.50E+01\n"},
      {0, variable(i1, FOR_VFE_REPEAT), Items(1), "<68>"},
      {-1, variable(i1, FOR_VFE_W), Items(1), "<68>"},
      {32768, variable(i1, FOR_VFE_W), Items(1), "<68>"},
      {-1, variable(f, FOR_VFE_D), Items(1.0), "<68>"},
      {256, variable(f, FOR_VFE_E), Items(1.0), "<68>"},
      {-9,
       i1 + variable(full(FOR_FMT_X), FOR_VFE_REPEAT) + string_item("a") + variable(i1, FOR_VFE_W),
       Items(1), "1a\n"},
  };
  for (const Case& c : cases) {
    n = c.value;
    EXPECT_EQ(written_with(whole(c.items), c.values, table), c.expected) << &c - cases;
  }
}

TEST(VariableFormat, AValueIsTakenOnlyWhenTheNextItemHasCome) {
  static int32_t width = 0, calls = 0;
  const uint64_t table[] = {0, 0, uintptr_t(+[] { return ++calls, width; })};
  const Compiled format =
      whole(variable(full(FOR_FMT_I_W, 1), FOR_VFE_W, {1, FOR_VFE_BY_ROUTINE, FOR_TYPE_INTEGER4}));
  Statement write = {.unit = 10, .block = {nullptr, nullptr, table}};
  ASSERT_EQ(write.run(for_write_seq_fmt, Items().more(), format.data()), 0);
  for (width = 1; width <= 3; ++width) {
    ASSERT_EQ(write.xmit(for_write_seq_fmt_xmit, Items(width).more()), 0);
  }
  ASSERT_EQ(write.xmit(for_write_seq_fmt_xmit, Items()), 0);
  EXPECT_EQ(support::file_bytes("fort.10"), "1\n 2\n  3\n");
  EXPECT_EQ(calls, 3);
}

}  // namespace
