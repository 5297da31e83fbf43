// The mathematical intrinsics of the REAL kinds.
#include <cmath>
#include <limits>

#include "intrinsics/arguments.h"
#include "intrinsics/real_model.h"
#include "platform/c_math.h"
#include "platform/exp10.h"
#include "platform/real_bits.h"
#include "platform/trigonometry.h"
#include "tavrun/math_functions.h"

namespace tavrun {
namespace {

// The entries here wrap the math functions for three REAL kinds, mostly through macros that stamp
// out one entry per kind from a single function name. REAL(4) and REAL(8) results are returned,
// while REAL(16) ones are written through a result pointer, with at and put doing the access. The
// helpers ahead of the macros supply operations that need more than one call, and are overloaded
// so that the argument type selects the version. No state is kept between calls.
float atan2d(float y, float x) {
  constexpr double degrees_per_radian = 0x1.CA5DC1A63C1F8p5;
  return float(math::atan2(double(y), double(x)) * degrees_per_radian);
}

// The factor is split in two because its digits run past what one double holds: the parts add up
// to 0x1.CA5DC1A63C1F7B86p5. The low product brings in what rounding the factor to a double would
// lose.
double atan2d(double y, double x) {
  constexpr double degrees_per_radian_high = 0x1.CA5DCp5;
  constexpr double degrees_per_radian_low = 0x1.A63C1F7B86p-19;
  const double radians = math::atan2(y, x);
  return radians * degrees_per_radian_high + radians * degrees_per_radian_low;
}

Quad atan2d(Quad y, Quad x) { return math::atan2d(y, x); }

// The comparison raises nothing for a quiet NaN and is then false, so a NaN gives 0. Equal
// infinities also give 0 instead of a NaN. The Quad overload tests the other way round and returns
// a NaN in both cases.
template <typename T>
T positive_difference(T a, T b) {
  return std::isgreater(a, b) ? a - b : 0;
}

Quad positive_difference(Quad a, Quad b) { return __builtin_isless(a, b) ? 0 : a - b; }

// The test is on the value of b, so -0.0 counts as positive and a NaN as negative. The Quad
// overload reads the sign bit instead, and there -0.0 makes the result negative.
template <typename T>
T transfer_sign(T a, T b) {
  return std::isgreaterequal(b, T(0)) ? math::abs(a) : 0 - math::abs(a);
}

Quad transfer_sign(Quad a, Quad b) { return math::with_sign(a, RealBits(b).negative()); }

// An exponent that REAL(4) would round, and so make even, is applied in REAL(8).
float integer_power(float x, int32_t n) {
  // This is 2**24 = 16777216, up to which a float holds each integer. The next one, 16777217,
  // would round to 16777216, and (-1)**16777217 would come out as 1 instead of -1.
  constexpr int32_t largest_exact = 1 << std::numeric_limits<float>::digits;
  if (n >= -largest_exact && n <= largest_exact) return math::pow(x, float(n));
  return float(math::pow(double(x), double(n)));
}

// A double holds any int32_t exactly, and a Quad any int64_t, so the parity of n survives in both
// without a range check.
double integer_power(double x, int32_t n) { return math::pow(x, double(n)); }
Quad integer_power(Quad x, int64_t n) { return math::pow(x, Quad(n)); }

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// Each of these defines the by-address entries for_<kind>_<name>_a.
#define QUAD_FUNCTION(name, function) \
  void for_q_##name##_a(Quad* result, const Quad* x) { put(result, function(at(x))); }

// The same name is called with float, double and Quad arguments, so it has to accept all three.
// One wanted for REAL(16) alone goes through QUAD_FUNCTION.
#define FUNCTION(name, function)                                    \
  float for_r_##name##_a(const float* x) { return function(*x); }   \
  double for_d_##name##_a(const double* x) { return function(*x); } \
  QUAD_FUNCTION(name, function)

#define QUAD_OPERATION(name, function)                                \
  void for_q_##name##_a(Quad* result, const Quad* a, const Quad* b) { \
    put(result, function(at(a), at(b)));                              \
  }

#define OPERATION(name, function)                                                        \
  float for_r_##name##_a(const float* a, const float* b) { return function(*a, *b); }    \
  double for_d_##name##_a(const double* a, const double* b) { return function(*a, *b); } \
  QUAD_OPERATION(name, function)

// For REAL(16) there is also an _av entry, which takes the order by value. The _a entry reads the
// order and forwards to it, so the two cannot drift apart.
#define FUNCTION_OF_ORDER(name, function)                                                 \
  float for_r_##name##_a(const int32_t* n, const float* x) { return function(*n, *x); }   \
  double for_d_##name##_a(const int32_t* n, const double* x) { return function(*n, *x); } \
  void for_q_##name##_av(Quad* result, int32_t n, const Quad* x) {                        \
    put(result, function(n, at(x)));                                                      \
  }                                                                                       \
  void for_q_##name##_a(Quad* result, const int32_t* n, const Quad* x) {                  \
    for_q_##name##_av(result, *n, x);                                                     \
  }

FUNCTION(sin, math::sin)
FUNCTION(cos, math::cos)
FUNCTION(tan, math::tan)
FUNCTION(cotan, math::cot)
QUAD_FUNCTION(cot, math::cot)
FUNCTION(asin, math::asin)
FUNCTION(acos, math::acos)
FUNCTION(atan, math::atan)
OPERATION(atan2, math::atan2)

FUNCTION(sind, math::sind)
FUNCTION(cosd, math::cosd)
FUNCTION(tand, math::tand)
FUNCTION(cotand, math::cotd)
FUNCTION(asind, math::asind)
FUNCTION(acosd, math::acosd)
FUNCTION(atand, math::atand)
OPERATION(atan2d, atan2d)

FUNCTION(sinh, math::sinh)
FUNCTION(cosh, math::cosh)
FUNCTION(tanh, math::tanh)
FUNCTION(asinh, math::asinh)
FUNCTION(acosh, math::acosh)
FUNCTION(atanh, math::atanh)

FUNCTION(exp, math::exp)
QUAD_FUNCTION(exp2, math::exp2)
FUNCTION(exp10, math::exp10)
FUNCTION(log, math::log)
QUAD_FUNCTION(log2, math::log2)
FUNCTION(log10, math::log10)
FUNCTION(sqrt, math::sqrt)
FUNCTION(cbrt, math::cbrt)
OPERATION(pow, math::pow)

FUNCTION(erf, math::erf)
FUNCTION(erfc, math::erfc)
QUAD_FUNCTION(gamma, math::tgamma)
FUNCTION(besj0, math::j0)
FUNCTION(besj1, math::j1)
FUNCTION(besy0, math::y0)
FUNCTION(besy1, math::y1)
FUNCTION_OF_ORDER(besjn, math::jn)
FUNCTION_OF_ORDER(besyn, math::yn)

FUNCTION(abs, math::abs)
FUNCTION(fabs, math::abs)
OPERATION(mod, math::fmod)
QUAD_OPERATION(fmod, math::fmod)
OPERATION(dim, positive_difference)
OPERATION(sign, transfer_sign)
QUAD_FUNCTION(ceil, math::ceil)
QUAD_FUNCTION(floor, math::floor)

float for_r_atan2d_v(float y, float x) { return atan2d(y, x); }
double for_d_atan2d_v(double y, double x) { return atan2d(y, x); }
float for_r_pow_v(float x, float y) { return math::pow(x, y); }
double for_d_pow_v(double x, double y) { return math::pow(x, y); }
// The root is taken in REAL(8) and only the result is narrowed, so the argument loses no digits
// first.
float for_r_dsqrt_a(const double* x) { return float(math::sqrt(*x)); }

float for_r_ipow_v(float x, int32_t n) { return integer_power(x, n); }
float for_r_ipow_a(const float* x, const int32_t* n) { return integer_power(*x, *n); }
double for_d_ipow_v(double x, int32_t n) { return integer_power(x, n); }
double for_d_ipow_a(const double* x, const int32_t* n) { return integer_power(*x, *n); }
// All the REAL(16) integer powers end here. Widening a 32-bit exponent to int64_t changes nothing.
void for_q_kpow_av(Quad* result, const Quad* x, int64_t n) { put(result, integer_power(at(x), n)); }
void for_q_kpow_a(Quad* result, const Quad* x, const int64_t* n) { for_q_kpow_av(result, x, *n); }
void for_q_ipow_av(Quad* result, const Quad* x, int32_t n) { for_q_kpow_av(result, x, n); }
void for_q_ipow_a(Quad* result, const Quad* x, const int32_t* n) { for_q_kpow_av(result, x, *n); }

// Widening has to come before the multiplication. Two 24-bit significands need at most 48 bits of
// the 53 in a double, so the product is exact, and 1E30 * 1E30 gives about 1E60 where REAL(4)
// would overflow.
double for_d_prod_a(const float* a, const float* b) { return double(*a) * double(*b); }
void for_q_prod_a(Quad* result, const double* a, const double* b) {
  // Exact for the same reason: 53 + 53 = 106 bits, and a Quad has 113.
  put(result, Quad(*a) * Quad(*b));
}

void for_q_ldexp_av(Quad* result, const Quad* x, int32_t n) { put(result, math::scalbn(at(x), n)); }
void for_q_ldexp_a(Quad* result, const Quad* x, const int32_t* n) { for_q_ldexp_av(result, x, *n); }

// The fraction is at least 0.5 and below 1 in magnitude, so 8.0 gives 0.5 and exponent 4. Zeros,
// infinities and NaNs come back unchanged with exponent 0.
void for_q_frexp_a(Quad* result, const Quad* x, int32_t* exponent) {
  *exponent = model_exponent(at(x));
  put(result, model_fraction(at(x)));
}
