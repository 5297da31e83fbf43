// The mathematical intrinsics of the COMPLEX kinds, against their formulas in REAL(16).
#include <gtest/gtest.h>

#include "support/numeric_call.h"
#include "tavrun/math_functions.h"

using namespace support;

namespace {

// KINDS lists the entries of one function in its three kinds, ready to be arguments of
// FOR_EACH_ENTRY. REAL calls the REAL(16) function from which the expected values are built.
#define KINDS(name) for_c_##name##_a, for_cd_##name##_a, for_cq_##name##_a
#define REAL(name, ...) call(for_q_##name##_a, __VA_ARGS__)

using Complex = for_complex32;

// Each part is held to its own relative bound, so an error in a small part cannot hide behind a
// large one. An expected part of zero must be met exactly, and a NaN fails because the comparison
// is then false.
template <typename C>
void expect_close(C actual, Complex expected) {
  // The bound follows the precision of the actual value: with 24 binary digits it is 16 * 2^-24 =
  // 2^-20. The unary plus makes the operand a plain value, as decltype would otherwise yield a
  // reference.
  const Quad tolerance = 16 * two_to(-model_of<decltype(+__real__ actual)>.digits);
  const auto is_close = [&](Quad a, Quad b) {
    return REAL(abs, a - b) <= tolerance * REAL(abs, b);
  };
  EXPECT_TRUE(is_close(__real__ actual, __real__ expected) &&
              is_close(__imag__ actual, __imag__ expected))
      << exactly(__real__ actual) << ", " << exactly(__imag__ actual) << " for "
      << exactly(__real__ expected) << ", " << exactly(__imag__ expected);
}

// Both parts are exact in binary, so narrowing them to a smaller kind changes nothing and one
// expected value serves all kinds. Their signs differ, so a lost sign is seen.
constexpr Quad x = 1.25, y = -0.375;
constexpr Complex z = {x, y};

auto gives(Complex expected) {
  return [=](auto entry) { expect_close(call(entry, z), expected); };
}

Complex polar(Quad modulus, Quad angle) {
  return Complex{modulus * REAL(cos, angle), modulus * REAL(sin, angle)};
}

TEST(ComplexFunctions, EachEntryComputesItsOwnFunctionToItsOwnPrecision) {
  // The expected values use the addition formulas, such as sin(x + iy) = sin x cosh y + i cos x
  // sinh y, so they need real functions only.
  const Complex sine = {REAL(sin, x) * REAL(cosh, y), REAL(cos, x) * REAL(sinh, y)};
  const Complex cosine = {REAL(cos, x) * REAL(cosh, y), -REAL(sin, x) * REAL(sinh, y)};
  const Complex sinh = {REAL(sinh, x) * REAL(cos, y), REAL(cosh, x) * REAL(sin, y)};
  const Complex cosh = {REAL(cosh, x) * REAL(cos, y), REAL(sinh, x) * REAL(sin, y)};
  const Quad modulus = REAL(sqrt, x * x + y * y), angle = REAL(atan2, y, x), ln10 = REAL(log, 10);
  // The principal logarithm is log|z| + i arg z. The same modulus and angle give the square root
  // further down, as the root of the modulus at half the angle.
  const Complex logarithm = {REAL(log, modulus), angle};

  FOR_EACH_ENTRY(gives(sine), KINDS(sin));
  FOR_EACH_ENTRY(gives(cosine), KINDS(cos), for_c_cos_v, for_cd_cos_v);
  FOR_EACH_ENTRY(gives(sine / cosine), KINDS(tan));
  FOR_EACH_ENTRY(gives(sinh), for_cq_sinh_a);
  FOR_EACH_ENTRY(gives(cosh), for_cq_cosh_a);
  FOR_EACH_ENTRY(gives(sinh / cosh), for_cq_tanh_a);
  FOR_EACH_ENTRY(gives(polar(REAL(exp, x), y)), KINDS(exp), for_c_exp_v, for_cd_exp_v);
  // 10^z has the modulus 10^x and the angle y ln 10, because 10^(iy) = e^(iy ln 10).
  FOR_EACH_ENTRY(gives(polar(REAL(exp10, x), y * ln10)), KINDS(exp10), for_c_exp10_v,
                 for_cd_exp10_v);
  FOR_EACH_ENTRY(gives(logarithm), KINDS(log));
  FOR_EACH_ENTRY(gives(logarithm / ln10), KINDS(log10));
  FOR_EACH_ENTRY(gives(polar(REAL(sqrt, modulus), angle / 2)), KINDS(sqrt));
}

TEST(ComplexFunctions, Exp10KeepsItsAccuracyForLargeParts) {
  // The second has a modulus above HUGE and parts below it.
  for (const Complex large : {Complex{300, 1e9}, Complex{308.3125, 0.375}}) {
    expect_close(call(for_cd_exp10_a, large),
                 polar(REAL(exp10, __real__ large), __imag__ large * REAL(log, 10)));
  }
  // An imaginary part of zero has to come through with its sign, and the real part has to be
  // exactly 1000.
  const for_complex16 real_power = for_cd_exp10_v(for_complex16{3, -0.0});
  EXPECT_REAL(__real__ real_power, 1000);
  EXPECT_REAL(__imag__ real_power, -0.0);
  // The modulus is zero here while the angle is infinite; sine and cosine of that angle would make
  // the result NaN if they were multiplied in.
  EXPECT_TRUE(for_cd_exp10_v(for_complex16{-infinity, infinity}) == 0);
}

TEST(ComplexFunctions, PowersUseTheWholeExponent) {
  // An exponent of i has no real part, so the result is right only if the imaginary part is used:
  // z^i = exp(i log z).
  expect_close(call(for_cq_pow_a, z, Complex{0, 1}),
               call(for_cq_exp_a, Complex{0, 1} * call(for_cq_log_a, z)));
  expect_close(call(for_cq_ipow_av, z, -3), 1 / (z * z * z));
  expect_close(call(for_cq_kpow_av, z, 3), z * z * z);
  // Cut to 32 bits the exponent would be 1 and the result 0.5. The whole exponent takes the power
  // below the smallest REAL(16) value, to zero.
  EXPECT_TRUE(call(for_cq_kpow_av, 0.5, (int64_t(1) << 32) + 1) == 0);
}

TEST(ComplexFunctions, ConjgFlipsAZeroOnlyInTheWidestKind) {
  const auto check = [](auto conjg) {
    EXPECT_TRUE(call(conjg, z) == (Complex{x, -y}));
    const auto of_real = call(conjg, Complex{1, 0});
    // The size of the result tells the widest kind from the others. EXPECT_REAL is used because ==
    // cannot tell -0.0 from 0.0.
    EXPECT_REAL(__imag__ of_real, sizeof of_real == sizeof(Complex) ? -0.0 : 0.0);
  };
  FOR_EACH_ENTRY(check, KINDS(conjg), for_cq_conjg_v);
}

TEST(ComplexFunctions, PartsAndModulus) {
  // The parts 3 and -4 and the modulus 5 are exact in each kind, so plain equality will do
  // whatever the width of the result.
  const auto is = [](Quad expected) {
    return [=](auto entry) { EXPECT_TRUE(call(entry, Complex{3, -4}) == expected); };
  };
  FOR_EACH_ENTRY(is(3), for_r_creal_a, for_r_creal_v, for_d_creal_a, for_d_creal_v, for_q_cqreal_a,
                 for_q_cqreal_v);
  FOR_EACH_ENTRY(is(-4), for_r_cimag_a, for_d_cdimag_a, for_q_cqimag_a, for_q_cqimag_v);
  FOR_EACH_ENTRY(is(5), for_r_cabs_a, for_d_cabs_a, for_d_cdabs_a, for_q_cqabs_a, for_cq_abs_a);
}

}  // namespace
