// The modules IEEE_EXCEPTIONS, IEEE_ARITHMETIC and IEEE_FEATURES, in every kind.
#include "tavrun/ieee_modules.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <cfenv>
#include <vector>

#include "support/numeric_call.h"
#include "tavrun/fpe.h"

using namespace support;
using testing::ElementsAre;

namespace {

// Build the symbol names of the modules' procedures and constants: EXCEPTIONS(get_flag_k2) is
// ieee_exceptions_mp_for_ieee_get_flag_k2_.
#define EXCEPTIONS(name) ieee_exceptions_mp_for_ieee_##name##_
#define ARITHMETIC(name) ieee_arithmetic_mp_for_ieee_##name##_
#define SAME_KINDS(name) ARITHMETIC(name##_k4), ARITHMETIC(name##_k8), ARITHMETIC(name##_k16)
// The first number is the kind of the first argument and the second that of the second, so k416
// takes a kind 4 and a kind 16.
#define MIXED_KINDS(name)                                                  \
  ARITHMETIC(name##_k48), ARITHMETIC(name##_k416), ARITHMETIC(name##_k84), \
      ARITHMETIC(name##_k816), ARITHMETIC(name##_k164), ARITHMETIC(name##_k168)
#define CONSTANT(module, name) ieee_##module##_mp_ieee_##name##_

// The exceptions that `action` raises.
int raised_by(auto action) {
  std::feclearexcept(FE_ALL_EXCEPT);
  action();
  return std::fetestexcept(FE_ALL_EXCEPT);
}

TEST(IeeeModules, ConstantsHaveTheValuesThatProgramsAreCompiledWith) {
  using List = std::vector<int32_t>;
  EXPECT_THAT((List{CONSTANT(exceptions, underflow), CONSTANT(exceptions, overflow),
                    CONSTANT(exceptions, divide_by_zero), CONSTANT(exceptions, invalid),
                    CONSTANT(exceptions, inexact)}),
              ElementsAre(1, 2, 4, 8, 16));
  // USUAL is overflow, division by zero and invalid; ALL has the same three first, then underflow
  // and inexact, so its order is not that of the codes.
  EXPECT_THAT(CONSTANT(exceptions, usual), ElementsAre(2, 4, 8));
  EXPECT_THAT(CONSTANT(exceptions, all), ElementsAre(2, 4, 8, 1, 16));
  // These codes run from 0 to 10 without a gap; the tests of values and classes below use them as
  // loop counters and array indexes.
  EXPECT_THAT((List{CONSTANT(arithmetic, signaling_nan), CONSTANT(arithmetic, quiet_nan),
                    CONSTANT(arithmetic, positive_inf), CONSTANT(arithmetic, negative_inf),
                    CONSTANT(arithmetic, positive_normal), CONSTANT(arithmetic, negative_normal),
                    CONSTANT(arithmetic, positive_denormal),
                    CONSTANT(arithmetic, negative_denormal), CONSTANT(arithmetic, positive_zero),
                    CONSTANT(arithmetic, negative_zero), CONSTANT(arithmetic, other_value)}),
              ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  EXPECT_THAT(
      (List{CONSTANT(arithmetic, nearest), CONSTANT(arithmetic, down), CONSTANT(arithmetic, up),
            CONSTANT(arithmetic, to_zero), CONSTANT(arithmetic, other)}),
      ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(
      (List{CONSTANT(features, datatype), CONSTANT(features, denormal), CONSTANT(features, divide),
            CONSTANT(features, halting), CONSTANT(features, inexact_flag), CONSTANT(features, inf),
            CONSTANT(features, invalid_flag), CONSTANT(features, nan), CONSTANT(features, rounding),
            CONSTANT(features, sqrt), CONSTANT(features, underflow_flag)}),
      ElementsAre(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024));
}

TEST(IeeeModules, EverythingIsSupported) {
  ieee_exceptions_init();
  ieee_arithmetic_init();
  ieee_features_init();
#define INQUIRIES(name) ARITHMETIC(support_##name), ARITHMETIC(support_##name##_all)
  for (auto* inquiry :
       {EXCEPTIONS(support_flag), EXCEPTIONS(support_flag_all), EXCEPTIONS(support_halting),
        INQUIRIES(datatype), INQUIRIES(denormal), INQUIRIES(divide), INQUIRIES(inf), INQUIRIES(io),
        INQUIRIES(nan), INQUIRIES(rounding), INQUIRIES(sqrt), INQUIRIES(standard),
        INQUIRIES(underflow_control)}) {
    EXPECT_EQ(inquiry(), -1);
  }
}

// Sets a flag or mode and asks for it in two ways: through is_on, which looks at the state itself,
// and through get. The lowest bit of a logical decides, so 1 turns it on and 2, though not zero,
// turns it off. The 2 comes last and leaves the flag down and the trap off for later tests.
template <typename Logical>
void check_switch(void (*set)(const int32_t*, const Logical*),
                  void (*get)(const int32_t*, Logical*), bool (*is_on)()) {
  const int32_t flag = FOR_IEEE_OVERFLOW;
  for (const Logical value : {1, 2}) {
    set(&flag, &value);
    EXPECT_EQ(is_on(), value == 1);
    // The second element has to stay 5: a get that stored more bytes than its kind has would
    // change it.
    Logical answer[2] = {5, 5};
    get(&flag, answer);
    EXPECT_THAT(answer, ElementsAre(value == 1 ? -1 : 0, 5));
  }
}

TEST(IeeeExceptions, FlagsAndHaltingModesOfOtherLogicalKinds) {
  const auto is_raised = [] { return std::fetestexcept(FE_OVERFLOW) != 0; };
  const auto is_halting = [] { return (for_get_fpe_() & FOR_FPE_TRAP_OVERFLOW) != 0; };
  check_switch(EXCEPTIONS(set_flag_k2), EXCEPTIONS(get_flag_k2), is_raised);
  check_switch(EXCEPTIONS(set_flag_k8), EXCEPTIONS(get_flag_k8), is_raised);
  check_switch(EXCEPTIONS(set_halting_mode_k2), EXCEPTIONS(get_halting_mode_k2), is_halting);
  check_switch(EXCEPTIONS(set_halting_mode_k8), EXCEPTIONS(get_halting_mode_k8), is_halting);
}

template <typename Logical>
void check_underflow_mode(void (*set)(const Logical*), void (*get)(Logical*)) {
  for (const Logical gradual : {0, -1}) {
    set(&gradual);
    EXPECT_EQ(call(get), gradual);
    // volatile makes the operations happen at run time, under the mode just set, rather than in
    // the compiler.
    volatile double tiny = 0x1p-1022, denormal = 0x1p-1030;
    // The bits are compared because with denormal operands taken as zero a comparison with 0 would
    // be true for a denormal too. The product below is 2**-930, a normal number, and needs no such
    // care.
    EXPECT_EQ(std::bit_cast<uint64_t>(tiny / 2) != 0, gradual != 0) << "a denormal result";
    EXPECT_EQ(denormal * 0x1p100 != 0, gradual != 0) << "a denormal operand";
  }
}

TEST(IeeeArithmetic, AbruptUnderflowCanBeTurnedOnAndOffAgain) {
  check_underflow_mode(ARITHMETIC(set_underflow_mode_k1), ARITHMETIC(get_underflow_mode_k1));
  check_underflow_mode(ARITHMETIC(set_underflow_mode_k2), ARITHMETIC(get_underflow_mode_k2));
  check_underflow_mode(ARITHMETIC(set_underflow_mode_k4), ARITHMETIC(get_underflow_mode_k4));
  check_underflow_mode(ARITHMETIC(set_underflow_mode_k8), ARITHMETIC(get_underflow_mode_k8));
}

TEST(IeeeArithmetic, ClassesAndRoundingModesCompareByCode) {
  for (const int other : {2, 3}) {
    for (auto* equal : {ARITHMETIC(class_eq), ARITHMETIC(round_eq)})
      EXPECT_EQ(call(equal, 2, other), other == 2 ? -1 : 0);
    for (auto* differ : {ARITHMETIC(class_neq), ARITHMETIC(round_neq)})
      EXPECT_EQ(call(differ, 2, other), other == 2 ? 0 : -1);
  }
}

TEST(IeeeArithmetic, ValuesHaveFixedBitPatterns) {
  // The index is the class code, 0 to 10. Bits are compared because a NaN is unequal to itself and
  // -0 equals 0.
  const uint32_t singles[] = {0x7FA00000, 0x7FC00000, 0x7F800000, 0xFF800000,
                              0x3F800000, 0xBF800000, 0x007FFFFF, 0x807FFFFF,
                              0,          0x80000000, 0};
  for (int code = 0; code <= FOR_FP_OTHER_VALUE; ++code)
    EXPECT_EQ(std::bit_cast<uint32_t>(call(ARITHMETIC(value_k4), 0, code)), singles[code]);

  using Halves = std::array<uint64_t, 2>;
  EXPECT_EQ(std::bit_cast<uint64_t>(call(ARITHMETIC(value_k8), 0, 0)), 0x7FF4000000000000);
  EXPECT_EQ(std::bit_cast<uint64_t>(call(ARITHMETIC(value_k8), 0, 7)), 0x800FFFFFFFFFFFFF);
  EXPECT_EQ(std::bit_cast<Halves>(call(ARITHMETIC(value_k16), 0, 0)),
            (Halves{0, 0x7FFF400000000000}));
  EXPECT_EQ(std::bit_cast<Halves>(call(ARITHMETIC(value_k16), 0, 7)),
            (Halves{UINT64_MAX, 0x8000FFFFFFFFFFFF}));
}

void check_classes(auto value, auto fp_class, auto is_nan, auto is_finite, auto is_negative,
                   auto is_normal) {
  // T where the inquiry is true of the value of class 0, 1, ... 9.
  const auto answers = [&](auto inquiry) {
    std::string letters;
    for (int code = 0; code < FOR_FP_OTHER_VALUE; ++code)
      letters += call(inquiry, call(value, 0, code)) == -1 ? 'T' : '.';
    return letters;
  };
  // The place in the string is the class code. T at 3, 5, 7 and 9 marks the negative infinity,
  // normal, denormal and zero; is_normal takes in the zeros at 8 and 9 but not the denormals at 6
  // and 7.
  EXPECT_EQ(answers(is_nan), "TT........");
  EXPECT_EQ(answers(is_finite), "....TTTTTT");
  EXPECT_EQ(answers(is_negative), "...T.T.T.T");
  EXPECT_EQ(answers(is_normal), "....TT..TT");
  EXPECT_EQ(call(is_negative, -not_a_number), 0);
  for (int code = 0; code < FOR_FP_OTHER_VALUE; ++code) {
    const auto x = call(value, 0, code);
    int32_t result = -1;
    EXPECT_EQ(fp_class(&result, &x), &result);
    EXPECT_EQ(result, code);
  }
}

TEST(IeeeArithmetic, InquiriesAnswerForEveryClassWithoutRaisingAnything) {
#define CHECK_CLASSES(kind)                                                                    \
  check_classes(ARITHMETIC(value_##kind), ARITHMETIC(class_##kind), ARITHMETIC(is_nan_##kind), \
                ARITHMETIC(is_finite_##kind), ARITHMETIC(is_negative_##kind),                  \
                ARITHMETIC(is_normal_##kind))
  // One of the values is a signaling NaN, on which an ordinary comparison or conversion would
  // raise invalid.
  EXPECT_EQ(raised_by([] { CHECK_CLASSES(k4); }), 0);
  EXPECT_EQ(raised_by([] { CHECK_CLASSES(k8); }), 0);
  EXPECT_EQ(raised_by([] { CHECK_CLASSES(k16); }), 0);
}

TEST(IeeeArithmetic, UnorderedLooksAtBothArguments) {
  const auto check = [](auto unordered) {
    EXPECT_EQ(call(unordered, 1, infinity), 0);
    EXPECT_EQ(call(unordered, not_a_number, 1), -1);
    EXPECT_EQ(call(unordered, 1, not_a_number), -1);
  };
  FOR_EACH_ENTRY(check, SAME_KINDS(unordered), MIXED_KINDS(unordered));
}

TEST(IeeeArithmetic, CopySignIsInvalidOnlyForANan) {
  const auto check = [](auto copy_sign) {
    EXPECT_REAL(call(copy_sign, 3, -0.0), -3);
    EXPECT_REAL(call(copy_sign, -3, 1), 3);
    EXPECT_EQ(raised_by([&] { EXPECT_REAL(call(copy_sign, 3, not_a_number), not_a_number); }),
              FE_INVALID);
    EXPECT_EQ(raised_by([&] { call(copy_sign, not_a_number, 3); }), FE_INVALID);
  };
  FOR_EACH_ENTRY(check, SAME_KINDS(copy_sign), MIXED_KINDS(copy_sign));
  // -1e300 does not fit kind 4, so converting it would raise overflow. No flag shows that the sign
  // is taken from the argument in its own kind.
  EXPECT_EQ(raised_by([] { EXPECT_EQ(call(ARITHMETIC(copy_sign_k48), 2, -1e300), -2); }), 0);
}

TEST(IeeeArithmetic, LogbIsTheTrueExponent) {
  const auto check = [](auto logb) {
    const Model model = model_of<decltype(call(logb, 0))>;
    // The exponent of the smallest denormal: in kind 4 it is -125 - 24 = -149. The answer must be
    // that, not the exponent field of the number, which is the same for all denormals.
    const int lowest = model.min_exponent - model.digits;
    EXPECT_REAL(call(logb, -15), 3);
    EXPECT_REAL(call(logb, two_to(lowest)), lowest);
    EXPECT_REAL(call(logb, -infinity), infinity);
    EXPECT_REAL(call(logb, not_a_number), not_a_number);
    EXPECT_EQ(raised_by([&] { EXPECT_REAL(call(logb, -0.0), -infinity); }), FE_DIVBYZERO);
  };
  FOR_EACH_ENTRY(check, SAME_KINDS(logb));
}

TEST(IeeeArithmetic, NextAfterWorksInTheKindOfItsFirstArgument) {
  const auto check = [](auto next_after) {
    const Model model = model_of<decltype(call(next_after, 0, 0))>;
    EXPECT_REAL(call(next_after, 1, 2), 1 + two_to(1 - model.digits));
    EXPECT_REAL(call(next_after, 1, 0.5), 1 - two_to(-model.digits));
  };
  FOR_EACH_ENTRY(check, __for_ieee_next_after_k4_, __for_ieee_next_after_k8_,
                 __for_ieee_next_after_k16_, MIXED_KINDS(next_after));
  // In kind 4 the second argument rounds to 1 and equals the first, so nothing moves. Compared in
  // kind 8 it would be greater, and the result 1 + 2**-23.
  EXPECT_EQ(call(ARITHMETIC(next_after_k48), 1, 1 + 1e-10), 1);
}

TEST(IeeeArithmetic, RemWorksInTheWiderKind) {
  // The quotient is rounded to nearest, 5/3 to 2, so the rest is 5 - 6 = -1 and not 2.
  const auto check = [](auto rem) { EXPECT_REAL(call(rem, 5, 3), -1); };
  FOR_EACH_ENTRY(check, __for_ieee_rem_k4_, __for_ieee_rem_k8_, __for_ieee_rem_k16_,
                 MIXED_KINDS(rem));
  // 1 + 2**-50 would round to 1 in kind 4 and leave no remainder. The next line asks the same of
  // kind 16 with 2**-100.
  EXPECT_REAL(call(ARITHMETIC(rem_k48), 1, 1 + 0x1p-50), -0x1p-50);
  EXPECT_REAL(call(ARITHMETIC(rem_k168), 1 + two_to(-100), 1), two_to(-100));
}

TEST(IeeeArithmetic, ScalbTakesSignedCountsAndSaturatesLongOnes) {
#define COUNT_OF(size) \
  ARITHMETIC(scalb_k4##size), ARITHMETIC(scalb_k8##size), ARITHMETIC(scalb_k16##size)
  const auto check = [](auto scalb) { EXPECT_REAL(call(scalb, 3, -2), 0.75); };
  FOR_EACH_ENTRY(check, COUNT_OF(1), COUNT_OF(2), COUNT_OF(8), __for_ieee_scalb_k44_,
                 __for_ieee_scalb_k84_, __for_ieee_scalb_k164_);
  const auto check_long = [](auto scalb) {
    // The low 32 bits of both counts are 0. Cut to 32 bits they would leave 3 and -3 as they are,
    // instead of reaching infinity and -0.
    EXPECT_REAL(call(scalb, 3, int64_t(1) << 32), infinity);
    EXPECT_REAL(call(scalb, -3, INT64_MIN), -0.0);
  };
  FOR_EACH_ENTRY(check_long, COUNT_OF(8));
}

template <typename P, typename R>
void check_selected_kind(int32_t (*selected)(const P*, const R*)) {
  // absent stands for a missing argument and becomes a null pointer. The low 32 bits of big are 0;
  // cut short it would ask for nothing and get kind 4.
  constexpr int64_t absent = INT64_MIN, big = int64_t(1) << 32;
  // The kind has to meet both demands: 6 digits fit kind 4, but a range of 308 is past kind 8,
  // hence 16. -1 is for a precision that cannot be met, -2 for a range, -3 for both, and a
  // negative demand counts as one that cannot.
  const struct {
    int64_t p, r;
    int32_t kind;
  } cases[] = {{absent, absent, 0}, {0, absent, 4},   {6, 37, 4},     {7, absent, 8},
               {15, 307, 8},        {16, 0, 16},      {33, 4931, 16}, {absent, 38, 8},
               {6, 308, 16},        {34, absent, -1}, {-1, 10, -1},   {absent, 4932, -2},
               {6, -1, -2},         {40, 5000, -3},   {big, big, -3}};
  for (const auto& c : cases) {
    const P p = P(c.p);
    const R r = R(c.r);
    // Skips a case whose numbers do not survive the cast: 307 in one byte is 51. absent is let
    // through, as its value is not passed.
    if ((c.p != absent && p != c.p) || (c.r != absent && r != c.r)) continue;
    EXPECT_EQ(selected(c.p == absent ? nullptr : &p, c.r == absent ? nullptr : &r), c.kind)
        << c.p << ", " << c.r;
  }
}

TEST(IeeeArithmetic, SelectedRealKindIsTheSmallestThatServes) {
#define PRECISION_OF(size)                                                              \
  ARITHMETIC(selected_real_kind_k##size##1), ARITHMETIC(selected_real_kind_k##size##2), \
      ARITHMETIC(selected_real_kind_k##size##4), ARITHMETIC(selected_real_kind_k##size##8)
  FOR_EACH_ENTRY(check_selected_kind, PRECISION_OF(1), PRECISION_OF(2), PRECISION_OF(4),
                 PRECISION_OF(8));
}

}  // namespace
