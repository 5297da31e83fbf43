// The C math library under one name for each function, overloaded for every real and complex kind.
//
// REAL(16) arithmetic, comparisons and conversions are the compiler's own, on `Quad`. The functions
// of `Quad` and of the complex kinds are bound to their symbols by name, because the C library's
// headers hide them from some compilers.
#pragma once

#include <cmath>

#include "tavrun/real_kinds.h"

namespace tavrun {
using Quad = for_real16;
}

namespace tavrun::math {

#define OF_REAL(name)                                             \
  inline float name(float x) { return ::name##f(x); }             \
  inline double name(double x) { return ::name(x); }              \
  inline long double name(long double x) { return ::name##l(x); } \
  Quad name(Quad x) noexcept __asm__(#name "f128")

// For functions that the compiler must not expand in line: its rint is right only when rounding to
// nearest, and its trunc raises inexact.
#define OF_REAL_BY_CALL(name)                      \
  float name(float x) noexcept __asm__(#name "f"); \
  double name(double x) noexcept __asm__(#name);   \
  Quad name(Quad x) noexcept __asm__(#name "f128")

#define OF_TWO_REALS(name)                                        \
  inline float name(float x, float y) { return ::name##f(x, y); } \
  inline double name(double x, double y) { return ::name(x, y); } \
  Quad name(Quad x, Quad y) noexcept __asm__(#name "f128")

#define OF_ORDER_AND_REAL(name)                                 \
  inline float name(int n, float x) { return ::name##f(n, x); } \
  inline double name(int n, double x) { return ::name(n, x); }  \
  Quad name(int n, Quad x) noexcept __asm__(#name "f128")

#define OF_COMPLEX(name)                                             \
  for_complex8 name(for_complex8 z) noexcept __asm__("c" #name "f"); \
  for_complex16 name(for_complex16 z) noexcept __asm__("c" #name);   \
  for_complex32 name(for_complex32 z) noexcept __asm__("c" #name "f128")

OF_REAL(sin);
OF_REAL(cos);
OF_REAL(tan);
OF_REAL(asin);
OF_REAL(acos);
OF_REAL(atan);
OF_REAL(sinh);
OF_REAL(cosh);
OF_REAL(tanh);
OF_REAL(asinh);
OF_REAL(acosh);
OF_REAL(atanh);
OF_REAL(exp);
OF_REAL(exp2);
OF_REAL(log);
OF_REAL(log2);
OF_REAL(log10);
OF_REAL(sqrt);
OF_REAL(cbrt);
OF_REAL(erf);
OF_REAL(erfc);
OF_REAL(tgamma);
OF_REAL(j0);
OF_REAL(j1);
OF_REAL(y0);
OF_REAL(y1);
OF_REAL(ceil);
OF_REAL(floor);
OF_REAL(round);
OF_REAL_BY_CALL(rint);
OF_REAL_BY_CALL(trunc);

OF_TWO_REALS(atan2);
OF_TWO_REALS(pow);
OF_TWO_REALS(fmod);
OF_TWO_REALS(remainder);
OF_TWO_REALS(nextafter);

OF_ORDER_AND_REAL(jn);
OF_ORDER_AND_REAL(yn);

OF_COMPLEX(sin);
OF_COMPLEX(cos);
OF_COMPLEX(tan);
OF_COMPLEX(sinh);
OF_COMPLEX(cosh);
OF_COMPLEX(tanh);
OF_COMPLEX(exp);
OF_COMPLEX(log);
OF_COMPLEX(log10);
OF_COMPLEX(sqrt);

#undef OF_REAL
#undef OF_REAL_BY_CALL
#undef OF_TWO_REALS
#undef OF_ORDER_AND_REAL
#undef OF_COMPLEX

inline float scalbn(float x, int n) { return ::scalbnf(x, n); }
inline double scalbn(double x, int n) { return ::scalbn(x, n); }
Quad scalbn(Quad x, int n) noexcept __asm__("scalbnf128");

inline float remquo(float x, float y, int* quotient) { return ::remquof(x, y, quotient); }
inline double remquo(double x, double y, int* quotient) { return ::remquo(x, y, quotient); }
Quad remquo(Quad x, Quad y, int* quotient) noexcept __asm__("remquof128");

inline double fma(double x, double y, double z) { return ::fma(x, y, z); }
Quad fma(Quad x, Quad y, Quad z) noexcept __asm__("fmaf128");

inline long lround(float x) { return ::lroundf(x); }
inline long lround(double x) { return ::lround(x); }
long lround(Quad x) noexcept __asm__("lroundf128");

float modulus(for_complex8 z) noexcept __asm__("cabsf");
double modulus(for_complex16 z) noexcept __asm__("cabs");
Quad modulus(for_complex32 z) noexcept __asm__("cabsf128");

for_complex32 pow(for_complex32 z, for_complex32 w) noexcept __asm__("cpowf128");

}  // namespace tavrun::math
