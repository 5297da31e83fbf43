// The complex base-10 exponential: 10**(x + iy) = 10**x * (cos(y ln 10) + i sin(y ln 10)).
#include "platform/exp10.h"

#include "platform/real_bits.h"

namespace tavrun::math {
namespace {

// ln 10 = ln10<T> + ln10_rest<T>, to twice the precision of T.
template <typename T>
constexpr T ln10 = T(2.30258509299404568401799145468436420760110Q);
constexpr Quad ln10_beyond_quad = 3.05732563478494634359116740917608239e-35Q;
template <typename T>
constexpr T ln10_rest = T(ln10<Quad> - ln10<T> + ln10_beyond_quad);

// Multiplying by ln 10 and calling exp would magnify the product's rounding error by its size. So
// the magnitude comes from the real function, and the angle is carried in two parts.
template <typename T, typename Complex>
Complex complex_exp10(T x, T y) {
  if (y == 0) return Complex{exp10(x), y};
  const T angle = y * ln10<T>;
  if (!RealBits(x).is_finite() || !RealBits(angle).is_finite()) return exp(Complex{x, angle});

  const T angle_rest = fma(y, ln10<T>, -angle) + y * ln10_rest<T>;
  const Complex direction = exp(Complex{0, angle}) * exp(Complex{0, angle_rest});
  // A magnitude that overflows may still have parts that do not, so a large one goes in by halves.
  constexpr int surely_finite_exponent = RealBits<T>::bias * 3 / 10;  // log10(2) > 0.3
  if (x <= surely_finite_exponent) return direction * exp10(x);
  const T root = exp10(x / 2);
  return direction * root * root;
}

}  // namespace

for_complex8 exp10(for_complex8 z) { return for_complex8(exp10(for_complex16(z))); }

for_complex16 exp10(for_complex16 z) {
  return complex_exp10<double, for_complex16>(__real__ z, __imag__ z);
}

for_complex32 exp10(for_complex32 z) {
  return complex_exp10<Quad, for_complex32>(__real__ z, __imag__ z);
}

}  // namespace tavrun::math
