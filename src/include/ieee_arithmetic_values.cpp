// The procedures of the module IEEE_ARITHMETIC that inspect, make and combine real values.
#include <algorithm>
#include <cfenv>
#include <climits>

#include "intrinsics/arguments.h"
#include "intrinsics/real_model.h"
#include "platform/c_math.h"
#include "platform/real_bits.h"
#include "tavrun/ieee_modules.h"

namespace tavrun {
namespace {

// Inspects real values by sign, exponent and fraction, builds values of a requested class, and
// combines pairs that may differ in kind. Templates hold the logic, and macros turn most of them
// into exported procedures for the various kinds. Arguments come in by address; float and double
// results are returned by value, while a Quad result is stored through a leading pointer with
// put(). copy_sign and unbiased_exponent raise their exceptions by hand, since they compose the
// special results from bits and no arithmetic would raise them.
template <typename T>
T value_of_class(int32_t wanted) {
  using Bits = RealBits<T>;
  switch (wanted) {
    // A signaling NaN has the quiet bit clear, but its fraction must not be 0 or the pattern would
    // be an infinity; the next lower bit is set for that reason.
    case FOR_FP_SIGNALING_NAN:
      return Bits::compose(false, Bits::special_exponent, Bits::quiet_bit >> 1);
    case FOR_FP_QUIET_NAN: return Bits::compose(false, Bits::special_exponent, Bits::quiet_bit);
    case FOR_FP_POSITIVE_INF: return Bits::infinity(false);
    case FOR_FP_NEGATIVE_INF: return Bits::infinity(true);
    case FOR_FP_POSITIVE_NORMAL: return 1;
    case FOR_FP_NEGATIVE_NORMAL: return -1;
    // Exponent 0 marks a denormal only together with a nonzero fraction; with fraction 0 it is a
    // zero, as in the negative zero below.
    case FOR_FP_POSITIVE_DENORMAL: return Bits::compose(false, 0, Bits::fraction_mask);
    case FOR_FP_NEGATIVE_DENORMAL: return Bits::compose(true, 0, Bits::fraction_mask);
    // Composed from bits because a plain -0 is the integer 0 and would lose the sign.
    case FOR_FP_NEGATIVE_ZERO: return Bits::compose(true, 0, 0);
    // Positive zero arrives here, along with any code that has no case above.
    default: return 0;
  }
}

// A NaN may carry a sign bit but is not negative. Negative zero and negative infinity both count
// as negative.
template <typename T>
bool is_negative(RealBits<T> x) {
  return x.negative() && !x.is_nan();
}

// Zero counts as normal although its exponent field is 0, so it is tested first. A denormal fails
// on that field: 1e-40 is not normal as a float, yet is normal as a double.
template <typename T>
bool is_normal(RealBits<T> x) {
  return x.is_zero() || (x.is_finite() && x.exponent() != 0);
}

template <typename X, typename Y>
bool are_unordered(X x, Y y) {
  return RealBits(x).is_nan() || RealBits(y).is_nan();
}

template <typename X, typename Y>
int32_t unordered(X x, Y y) {
  return logical(are_unordered(x, y));
}

// y stays in its own kind: narrowing it could overflow, and halt the program for the sake of a
// sign.
template <typename X, typename Y>
X copy_sign(X x, Y y) {
  // Only the sign of y is used, so a y of -0.0 turns 3 into -3. A NaN on either side raises
  // invalid and gives a quiet NaN of the kind of x.
  if (!are_unordered(x, y)) return math::with_sign(x, RealBits(y).negative());
  std::feraiseexcept(FE_INVALID);
  return value_of_class<X>(FOR_FP_QUIET_NAN);
}

// NaN, infinity and zero are settled first, as they have no model exponent to use. The model keeps
// its fraction in [0.5, 1), one binary place below the IEEE form, hence the - 1: 8 is 0.5 * 2**4
// and gives 3. Either infinity gives positive infinity.
template <typename T>
T unbiased_exponent(T x) {
  const RealBits bits(x);
  if (bits.is_nan()) return x;
  if (bits.is_infinite()) return bits.infinity(false);
  if (!bits.is_zero()) return T(model_exponent(x) - 1);
  std::feraiseexcept(FE_DIVBYZERO);
  return bits.infinity(true);
}

template <typename X, typename Y>
X next_after(X x, Y y) {
  return math::nextafter(x, X(y));
}

// Both operands are widened first, so the result has the wider kind and float with Quad needs
// QUAD_OPERATION. The quotient is rounded to nearest, not truncated: for 5 and 3 it is 2, and the
// remainder is -1.
template <typename X, typename Y>
auto rem(X x, Y y) {
  using Wider = decltype(x + y);
  return math::remainder(Wider(x), Wider(y));
}

// Any count beyond 32 bits overflows or underflows every kind, as the limit itself does.
template <typename T>
T scale(T x, int64_t count) {
  // Without the clamp, the cast would turn a count of 2**32 into 0 and return x unscaled.
  return math::scalbn(x, int(std::clamp<int64_t>(count, INT_MIN, INT_MAX)));
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

#define PROCEDURE(name) ieee_arithmetic_mp_for_ieee_##name##_

#define CLASSIFICATION(kind, T)                                                                    \
  int32_t* PROCEDURE(class_##kind)(int32_t * result, const T* x) {                                 \
    *result = fp_class(at(x));                                                                     \
    return result;                                                                                 \
  }                                                                                                \
  int32_t PROCEDURE(is_nan_##kind)(const T* x) { return logical(RealBits(at(x)).is_nan()); }       \
  int32_t PROCEDURE(is_finite_##kind)(const T* x) { return logical(RealBits(at(x)).is_finite()); } \
  int32_t PROCEDURE(is_negative_##kind)(const T* x) {                                              \
    return logical(is_negative(RealBits(at(x))));                                                  \
  }                                                                                                \
  int32_t PROCEDURE(is_normal_##kind)(const T* x) { return logical(is_normal(RealBits(at(x)))); }

// The return type is taken from an unevaluated call, so the same macro serves int32_t from
// unordered and the wider kind from rem.
#define OPERATION(name, function, X, Y)                                  \
  decltype(function(X(), Y())) PROCEDURE(name)(const X* x, const Y* y) { \
    return function(at(x), at(y));                                       \
  }

#define QUAD_OPERATION(name, function, X, Y)                    \
  void PROCEDURE(name)(Quad * result, const X* x, const Y* y) { \
    put(result, function(at(x), at(y)));                        \
  }

CLASSIFICATION(k4, float)
CLASSIFICATION(k8, double)
CLASSIFICATION(k16, Quad)

OPERATION(unordered_k4, unordered, float, float)
OPERATION(unordered_k8, unordered, double, double)
OPERATION(unordered_k16, unordered, Quad, Quad)
OPERATION(unordered_k48, unordered, float, double)
OPERATION(unordered_k416, unordered, float, Quad)
OPERATION(unordered_k84, unordered, double, float)
OPERATION(unordered_k816, unordered, double, Quad)
OPERATION(unordered_k164, unordered, Quad, float)
OPERATION(unordered_k168, unordered, Quad, double)

OPERATION(copy_sign_k4, copy_sign, float, float)
OPERATION(copy_sign_k8, copy_sign, double, double)
QUAD_OPERATION(copy_sign_k16, copy_sign, Quad, Quad)
OPERATION(copy_sign_k48, copy_sign, float, double)
OPERATION(copy_sign_k416, copy_sign, float, Quad)
OPERATION(copy_sign_k84, copy_sign, double, float)
OPERATION(copy_sign_k816, copy_sign, double, Quad)
QUAD_OPERATION(copy_sign_k164, copy_sign, Quad, float)
QUAD_OPERATION(copy_sign_k168, copy_sign, Quad, double)

OPERATION(next_after_k48, next_after, float, double)
OPERATION(next_after_k416, next_after, float, Quad)
OPERATION(next_after_k84, next_after, double, float)
OPERATION(next_after_k816, next_after, double, Quad)
QUAD_OPERATION(next_after_k164, next_after, Quad, float)
QUAD_OPERATION(next_after_k168, next_after, Quad, double)

OPERATION(rem_k48, rem, float, double)
QUAD_OPERATION(rem_k416, rem, float, Quad)
OPERATION(rem_k84, rem, double, float)
QUAD_OPERATION(rem_k816, rem, double, Quad)
QUAD_OPERATION(rem_k164, rem, Quad, float)
QUAD_OPERATION(rem_k168, rem, Quad, double)

OPERATION(scalb_k41, scale, float, int8_t)
OPERATION(scalb_k42, scale, float, int16_t)
OPERATION(scalb_k48, scale, float, int64_t)
OPERATION(scalb_k81, scale, double, int8_t)
OPERATION(scalb_k82, scale, double, int16_t)
OPERATION(scalb_k88, scale, double, int64_t)
QUAD_OPERATION(scalb_k161, scale, Quad, int8_t)
QUAD_OPERATION(scalb_k162, scale, Quad, int16_t)
QUAD_OPERATION(scalb_k168, scale, Quad, int64_t)

float PROCEDURE(logb_k4)(const float* x) { return unbiased_exponent(*x); }
double PROCEDURE(logb_k8)(const double* x) { return unbiased_exponent(*x); }
void PROCEDURE(logb_k16)(Quad* result, const Quad* x) { put(result, unbiased_exponent(at(x))); }

// The first argument only selects the kind and is never read, so it may be undefined.
float PROCEDURE(value_k4)(const float*, const int32_t* wanted) {
  return value_of_class<float>(*wanted);
}
double PROCEDURE(value_k8)(const double*, const int32_t* wanted) {
  return value_of_class<double>(*wanted);
}
void PROCEDURE(value_k16)(Quad* result, const Quad*, const int32_t* wanted) {
  put(result, value_of_class<Quad>(*wanted));
}
