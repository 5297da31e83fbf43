// The mathematical intrinsics of the REAL kinds, against multiple-precision arithmetic.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "support/child.h"
#include "support/numeric_call.h"
#include "tavrun/fpe.h"
#include "tavrun/math_functions.h"

using namespace support;

namespace {

// Names the single, double and quad entries of one function: KINDS(sin) is for_r_sin_a,
// for_d_sin_a, for_q_sin_a.
#define KINDS(name) for_r_##name##_a, for_d_##name##_a, for_q_##name##_a

// An MPFR number of 256 bits, well beyond the 113 of a quad, so its own rounding does not show in
// the errors measured here. It converts to mpfr_ptr, so even a temporary can be passed straight to
// an MPFR function.
struct Precise {
  explicit Precise(Quad x = 0) {
    mpfr_init2(value, 256);
    // The argument travels as text that holds it exactly. Base 0 lets the prefix of the text
    // choose the number base.
    mpfr_set_str(value, exactly(x).c_str(), 0, MPFR_RNDN);
  }
  // A copy would share the limbs with its source, and both destructors would clear them.
  Precise(const Precise&) = delete;
  ~Precise() { mpfr_clear(value); }
  operator mpfr_ptr() { return value; }

  mpfr_t value;
};

// The error of `actual` in units of its last place.
template <typename T>
double ulps(T actual, mpfr_ptr expected) {
  Precise error(actual);
  mpfr_sub(error, error, expected, MPFR_RNDN);
  // MPFR keeps a significand in [0.5, 1), so the last place of `expected` is worth 2^(exponent -
  // digits). For a float result near 1 the exponent is 1 and the unit 2^(1 - 24) = 2^-23.
  // `expected` must be finite and not 0, since otherwise it has no exponent.
  mpfr_mul_2si(error, error, model_of<T>.digits - mpfr_get_exp(expected), MPFR_RNDN);
  return std::fabs(mpfr_get_d(error, MPFR_RNDN));
}

using Reference = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
constexpr double c_library_ulps = 4;

// Runs the reference on the very value the entry gets. The unit of the error comes from the type
// the entry returns, not from T, so a double argument serves the three kinds.
template <typename T>
double error_at(auto entry, Reference reference, T x) {
  Precise expected;
  reference(expected, Precise(x), MPFR_RNDN);
  return ulps(call(entry, x), expected);
}

// The overloads of `follows` are chosen by the signature of the MPFR function: one argument, two
// arguments, or an integer order and an argument. 0.6875 is 11/16, exact in each kind and inside
// the domain of asin, acos and atanh; acosh needs at least 1 and is given 2.75 instead.
auto follows(Reference reference, double x = 0.6875) {
  return [=](auto entry) { EXPECT_LE(error_at(entry, reference, x), c_library_ulps); };
}

auto follows(int (*reference)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
  return [=](auto entry) {
    Precise expected;
    // Both values are exact in binary. Their opposite signs tell a remainder with the sign of the
    // dividend, 2.75 - 2 * 1.125 = 0.5, from one with the sign of the divisor, -0.625.
    reference(expected, Precise(2.75), Precise(-1.125), MPFR_RNDN);
    EXPECT_LE(ulps(call(entry, 2.75, -1.125), expected), c_library_ulps);
  };
}

auto follows(int (*reference)(mpfr_ptr, long, mpfr_srcptr, mpfr_rnd_t)) {
  return [=](auto entry) {
    Precise expected;
    reference(expected, 3, Precise(2.75), MPFR_RNDN);
    EXPECT_LE(ulps(call(entry, 3, 2.75), expected), c_library_ulps);
  };
}

// The last argument of these MPFR functions is the number of units in a full turn, so 360 makes
// the angle one in degrees, whether it goes in or comes out. The result has the signature that
// Reference asks for.
template <int (*function)(mpfr_ptr, mpfr_srcptr, unsigned long, mpfr_rnd_t)>
int in_degrees(mpfr_ptr result, mpfr_srcptr x, mpfr_rnd_t rounding) {
  return function(result, x, 360, rounding);
}

// The tangent is rounded to 256 bits before it is inverted. That second rounding is far too small
// to matter against the limits used here.
int cot_in_degrees(mpfr_ptr result, mpfr_srcptr x, mpfr_rnd_t rounding) {
  mpfr_tanu(result, x, 360, rounding);
  return mpfr_ui_div(result, 1, result, rounding);
}

int atan2_in_degrees(mpfr_ptr result, mpfr_srcptr y, mpfr_srcptr x, mpfr_rnd_t rounding) {
  return mpfr_atan2u(result, y, x, 360, rounding);
}

TEST(RealFunctions, EachEntryComputesItsOwnFunctionToItsOwnPrecision) {
  FOR_EACH_ENTRY(follows(mpfr_sin), KINDS(sin));
  FOR_EACH_ENTRY(follows(mpfr_cos), KINDS(cos));
  FOR_EACH_ENTRY(follows(mpfr_tan), KINDS(tan));
  FOR_EACH_ENTRY(follows(mpfr_asin), KINDS(asin));
  FOR_EACH_ENTRY(follows(mpfr_acos), KINDS(acos));
  FOR_EACH_ENTRY(follows(mpfr_atan), KINDS(atan));
  FOR_EACH_ENTRY(follows(mpfr_atan2), KINDS(atan2));
  FOR_EACH_ENTRY(follows(mpfr_sinh), KINDS(sinh));
  FOR_EACH_ENTRY(follows(mpfr_cosh), KINDS(cosh));
  FOR_EACH_ENTRY(follows(mpfr_tanh), KINDS(tanh));
  FOR_EACH_ENTRY(follows(mpfr_asinh), KINDS(asinh));
  FOR_EACH_ENTRY(follows(mpfr_atanh), KINDS(atanh));
  FOR_EACH_ENTRY(follows(mpfr_exp), KINDS(exp));
  FOR_EACH_ENTRY(follows(mpfr_exp10), KINDS(exp10));
  FOR_EACH_ENTRY(follows(mpfr_log), KINDS(log));
  FOR_EACH_ENTRY(follows(mpfr_log10), KINDS(log10));
  FOR_EACH_ENTRY(follows(mpfr_sqrt), KINDS(sqrt));
  FOR_EACH_ENTRY(follows(mpfr_cbrt), KINDS(cbrt));
  FOR_EACH_ENTRY(follows(mpfr_erf), KINDS(erf));
  FOR_EACH_ENTRY(follows(mpfr_erfc), KINDS(erfc));
  FOR_EACH_ENTRY(follows(mpfr_j0), KINDS(besj0));
  FOR_EACH_ENTRY(follows(mpfr_j1), KINDS(besj1));
  FOR_EACH_ENTRY(follows(mpfr_y0), KINDS(besy0));
  FOR_EACH_ENTRY(follows(mpfr_y1), KINDS(besy1));
  FOR_EACH_ENTRY(follows(mpfr_jn), KINDS(besjn), for_q_besjn_av);
  FOR_EACH_ENTRY(follows(mpfr_yn), KINDS(besyn), for_q_besyn_av);
  FOR_EACH_ENTRY(follows(mpfr_acosh, 2.75), KINDS(acosh));
  FOR_EACH_ENTRY(follows(mpfr_cot), KINDS(cotan), for_q_cot_a);
  FOR_EACH_ENTRY(follows(mpfr_abs, -2.75), KINDS(abs), KINDS(fabs));
  FOR_EACH_ENTRY(follows(mpfr_fmod), KINDS(mod), for_q_fmod_a);
  FOR_EACH_ENTRY(follows(mpfr_pow), KINDS(pow), for_r_pow_v, for_d_pow_v);
  FOR_EACH_ENTRY(follows(atan2_in_degrees), KINDS(atan2d), for_r_atan2d_v, for_d_atan2d_v);
  FOR_EACH_ENTRY(follows(mpfr_sqrt), for_r_dsqrt_a);
  FOR_EACH_ENTRY(follows(mpfr_exp2), for_q_exp2_a);
  FOR_EACH_ENTRY(follows(mpfr_log2), for_q_log2_a);
  FOR_EACH_ENTRY(follows(mpfr_gamma), for_q_gamma_a);
  // mpfr_rint_ceil and mpfr_rint_floor take a rounding mode and so fit Reference. The signs of the
  // arguments matter: truncation would give 2 and -2 where 3 and -3 are right.
  FOR_EACH_ENTRY(follows(mpfr_rint_ceil, 2.25), for_q_ceil_a);
  FOR_EACH_ENTRY(follows(mpfr_rint_floor, -2.25), for_q_floor_a);
}

// A check over 401 arguments around 0, `step` apart, and over each of them times `stretch`.
auto follows_throughout(Reference reference, double step, double stretch) {
  return [=](auto entry) {
    using T = decltype(call(entry, 0));
    // Single and double must be almost correctly rounded, since 0.5 is the least bound that
    // rounding to nearest can meet. Quad is given more room.
    const double limit = sizeof(T) == sizeof(Quad) ? 3.5 : 0.51;
    for (int i = -200; i <= 200; ++i) {
      // The offset of 0.3 keeps x away from 0 and from whole multiples of the step.
      for (const T x : {T(T(step) * (i + 0.3)), T(T(step * stretch) * (i + 0.3))}) {
        // A result of 0 has no exponent to measure an error by, and the square catches infinities
        // of both signs with one comparison. Zeros do occur: a float near 1e30 is a multiple of a
        // high power of two and can be a whole multiple of 180.
        if (const Quad y = call(entry, x); y == 0 || y * y == infinity) continue;  // tested below
        ASSERT_LE(error_at(entry, reference, x), limit) << exactly(x);
      }
    }
  };
}

TEST(DegreeFunctions, AreAccurateForArgumentsOfAnySize) {
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_sinu>, 3.71, 1e30), KINDS(sind));
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_cosu>, 3.71, 1e30), KINDS(cosd));
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_tanu>, 3.71, 1e30), KINDS(tand));
  FOR_EACH_ENTRY(follows_throughout(cot_in_degrees, 3.71, 1e30), KINDS(cotand));
  // The step keeps the arguments inside the domain: the largest is 0.00499 * 200.3 = 0.9995.
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_asinu>, 0.00499, 1e-20), KINDS(asind));
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_acosu>, 0.00499, 1e-20), KINDS(acosd));
  FOR_EACH_ENTRY(follows_throughout(in_degrees<mpfr_atanu>, 0.0371, 1e10), KINDS(atand));
}

// A check that an entry maps each first value to the second, in every rounding direction.
auto is_exact_at(std::vector<std::pair<double, double>> cases) {
  return [cases](auto entry) {
    // FE_TONEAREST comes last, so the checks that follow run in the default direction again.
    for (int direction : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
      std::fesetround(direction);
      for (const auto& [x, expected] : cases) EXPECT_REAL(call(entry, x), expected) << x;
    }
  };
}

TEST(DegreeFunctions, RationalResultsAndPolesAreExact) {
  // 3600030 is 10000 turns and 30 degrees, so the reduction must lose nothing. The sine of 180 is
  // a positive zero, while -0.0 keeps its sign.
  const auto sines = is_exact_at({{-0.0, -0.0},
                                  {30, 0.5},
                                  {90, 1},
                                  {150, 0.5},
                                  {180, 0.0},
                                  {210, -0.5},
                                  {270, -1},
                                  {-30, -0.5},
                                  {3600030, 0.5},
                                  {infinity, not_a_number}});
  const auto cosines = is_exact_at(
      {{0, 1}, {60, 0.5}, {90, 0.0}, {-120, -0.5}, {180, -1}, {270, 0.0}, {300, 0.5}, {-90, 0.0}});
  // The signs at the poles are those of sine over cosine with the zeros of the two tables above:
  // at 270, -1 over +0 is -infinity. The zero at 180 is expected to be positive, though 0 over -1
  // would make it negative.
  const auto tangents = is_exact_at({{-0.0, -0.0},
                                     {45, 1},
                                     {90, infinity},
                                     {135, -1},
                                     {180, 0.0},
                                     {225, 1},
                                     {270, -infinity},
                                     {-45, -1},
                                     {-90, -infinity}});
  const auto cotangents = is_exact_at({{0, infinity},
                                       {-0.0, -infinity},
                                       {45, 1},
                                       {90, 0.0},
                                       {135, -1},
                                       {180, -infinity},
                                       {270, 0.0}});
  FOR_EACH_ENTRY(sines, KINDS(sind));
  FOR_EACH_ENTRY(cosines, KINDS(cosd));
  FOR_EACH_ENTRY(tangents, KINDS(tand));
  FOR_EACH_ENTRY(cotangents, KINDS(cotand));
}

TEST(DegreeFunctions, WholeAnglesAreExact) {
  FOR_EACH_ENTRY(is_exact_at({{-0.0, -0.0}, {0.5, 30}, {-1, -90}, {2, not_a_number}}),
                 KINDS(asind));
  FOR_EACH_ENTRY(is_exact_at({{1, 0}, {0.5, 60}, {0, 90}, {-0.5, 120}, {-1, 180}}), KINDS(acosd));
  FOR_EACH_ENTRY(is_exact_at({{1, 45}, {-infinity, -90}}), KINDS(atand));
  const auto check = [](auto atan2d) {
    EXPECT_REAL(call(atan2d, 1, 1), 45);
    EXPECT_REAL(call(atan2d, 1, 0), 90);
    EXPECT_REAL(call(atan2d, 0, -1), 180);
    EXPECT_REAL(call(atan2d, -1, -1), -135);
  };
  FOR_EACH_ENTRY(check, KINDS(atan2d));
  // The true results miss 90 and 180 by about 6e-299, which is lost even in quad precision.
  EXPECT_REAL(call(for_q_atand_a, 1e300), 90);
  EXPECT_REAL(call(for_q_atan2d_a, 1e-300, -1), 180);
}

TEST(DegreeFunctions, AResultOutOfRangeHaltsBeforeItIsReturned) {
  // The range is left by the result, not always by the argument. The cotangent of 3e-308 degrees
  // is about 57.3 / 3e-308 = 1.9e309, too large for a double, and the sine of 1e-307 degrees is
  // about 1.7e-309, below the normal range.
  const struct {
    for_d_function* entry;
    double x;
    uint32_t trap;
  } cases[] = {{for_d_cotan_a, 1e-320, FOR_FPE_TRAP_OVERFLOW},
               {for_d_cotand_a, 3e-308, FOR_FPE_TRAP_OVERFLOW},
               {for_d_sind_a, 1e-307, FOR_FPE_TRAP_UNDERFLOW},
               {for_d_tand_a, 1e-307, FOR_FPE_TRAP_UNDERFLOW},
               {for_d_asind_a, 1e-320, FOR_FPE_TRAP_UNDERFLOW}};
  for (const auto& c : cases) {
    const ChildResult child = run_child([&] {
      // With the default action the signal itself ends the child, which is what `child.signal`
      // shows. The trap is set in the child alone, so the test process keeps its own settings. If
      // nothing halts, the child reaches _Exit and the check fails.
      std::signal(SIGFPE, SIG_DFL);
      for_set_fpe_(&c.trap);
      c.entry(&c.x);
      std::_Exit(0);
    });
    EXPECT_EQ(child.signal, SIGFPE) << "case " << &c - cases;
  }
}

TEST(RealFunctions, PowersOfTenAreExact) {
  const auto check = [](auto exp10) {
    Quad power = 1;
    // The loop stops at 10 because 5^10 = 9765625 still fits the 24 bits of a float and 5^11 does
    // not. Up to there each power is exact in the three kinds.
    for (int n = 0; n <= 10; ++n, power *= 10) EXPECT_REAL(call(exp10, n), power);
  };
  FOR_EACH_ENTRY(check, KINDS(exp10));
}

TEST(RealFunctions, IntegerPowersUseTheWholeExponent) {
  const auto check = [](auto power) {
    EXPECT_REAL(call(power, 2, 3), 8);
    EXPECT_REAL(call(power, -2, -3), -0.125);
    // 16777217 is 2^24 + 1, which a float cannot hold. An exponent converted to single would
    // become even and give +1.
    for (int odd : {16777217, -16777217, INT32_MAX}) EXPECT_REAL(call(power, -1, odd), -1);
    // Negating this exponent would overflow an int32_t. It is even, so the result is 1.
    EXPECT_REAL(call(power, -1, INT32_MIN), 1);
  };
  FOR_EACH_ENTRY(check, KINDS(ipow), for_r_ipow_v, for_d_ipow_v, for_q_ipow_av, for_q_kpow_a,
                 for_q_kpow_av);
  const auto check_long = [](auto power) {
    EXPECT_REAL(call(power, -1, INT64_MAX), -1);
    // The low 32 bits of this exponent are 0, so a version cut to 32 bits would return 1.
    EXPECT_REAL(call(power, 2, int64_t(1) << 32), infinity);
  };
  FOR_EACH_ENTRY(check_long, for_q_kpow_a, for_q_kpow_av);
}

TEST(RealFunctions, DimAndSignTreatZerosAndNansByKind) {
  const auto check_dim = [](auto dim) {
    const bool is_quad = sizeof(call(dim, 0, 0)) == sizeof(Quad);
    EXPECT_REAL(call(dim, 5, 3), 2);
    EXPECT_REAL(call(dim, 3, 5), 0.0);
    // In single and double the result is that of `x > y ? x - y : 0`, where a NaN fails the
    // comparison. Quad passes the NaN on.
    EXPECT_REAL(call(dim, not_a_number, 1), is_quad ? not_a_number : 0.0);
  };
  const auto check_sign = [](auto sign) {
    const bool is_quad = sizeof(call(sign, 0, 0)) == sizeof(Quad);
    EXPECT_REAL(call(sign, -2, 3), 2);
    EXPECT_REAL(call(sign, 2, -3), -2);
    // Single and double act as a comparison of the second argument with 0 would: -0.0 counts as
    // not negative, and a NaN, which fails any comparison, gives the negative result. Quad goes by
    // the sign bit alone, also when the first argument is 0.
    EXPECT_REAL(call(sign, 2, -0.0), is_quad ? -2 : 2);
    EXPECT_REAL(call(sign, 2, not_a_number), is_quad ? 2 : -2);
    EXPECT_REAL(call(sign, 0, -1), is_quad ? -0.0 : 0.0);
  };
  FOR_EACH_ENTRY(check_dim, KINDS(dim));
  FOR_EACH_ENTRY(check_sign, KINDS(sign));
}

TEST(RealFunctions, DprodWidensBeforeItMultiplies) {
  // The product (1 + 2^-23) * (1 - 2^-23) is 1 - 2^-46, which a double holds and a float rounds to
  // 1. The quad case does the same one size up.
  EXPECT_REAL(call(for_d_prod_a, 1 + 0x1p-23, 1 - 0x1p-23), 1 - two_to(-46));
  EXPECT_REAL(call(for_q_prod_a, 1 + 0x1p-52, 1 - 0x1p-52), 1 - two_to(-104));
}

TEST(RealFunctions, LdexpUndoesFrexp) {
  Quad x = -12;
  int32_t exponent = 0;
  // The argument and the fraction share one variable, so the entry must read x before it writes
  // the fraction. -12 splits into -0.75 * 2^4.
  for_q_frexp_a(&x, &x, &exponent);
  EXPECT_REAL(x, -0.75);
  EXPECT_REAL(call(for_q_ldexp_a, x, exponent), -12);
  EXPECT_REAL(call(for_q_ldexp_av, x, exponent), -12);
}

}  // namespace
