// The mathematical intrinsics of the COMPLEX kinds.
#include "intrinsics/arguments.h"
#include "platform/c_math.h"
#include "platform/exp10.h"
#include "tavrun/math_functions.h"

namespace tavrun {
namespace {

// Subtracting, unlike negating, turns a zero of either sign into +0.
template <typename Complex>
Complex conjugate(Complex z) {
  return Complex{__real__ z, 0 - __imag__ z};
}

// Overload resolution prefers this plain function to the template, so REAL(16) parts are negated:
// an imaginary part of +0 becomes -0 here.
for_complex32 conjugate(for_complex32 z) { return for_complex32{__real__ z, -__imag__ z}; }

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// Each of these defines entries for_<kind>_<name>_<form>.
#define QUAD_FUNCTION(name, function)                                     \
  void for_cq_##name##_a(for_complex32* result, const for_complex32* z) { \
    put(result, function(at(z)));                                         \
  }

// One use yields three entries: FUNCTION(sin, math::sin) defines for_c_sin_a, for_cd_sin_a and
// for_cq_sin_a. The argument's type selects the overload of `function` in each. The function has
// returned before put stores anything, so result and z may be the same variable.
#define FUNCTION(name, function)                                          \
  void for_c_##name##_a(for_complex8* result, const for_complex8* z) {    \
    put(result, function(at(z)));                                         \
  }                                                                       \
  void for_cd_##name##_a(for_complex16* result, const for_complex16* z) { \
    put(result, function(at(z)));                                         \
  }                                                                       \
  QUAD_FUNCTION(name, function)

// These entries return their result directly and exist for the two smaller kinds only. The
// by-value conjugate of the largest kind is written out by hand below, because it returns through
// a pointer.
#define FUNCTION_BY_VALUE(name, function)                               \
  for_complex8 for_c_##name##_v(for_complex8 z) { return function(z); } \
  for_complex16 for_cd_##name##_v(for_complex16 z) { return function(z); }

// Names expanded through QUAD_FUNCTION alone, such as sinh and abs, get only a for_cq_ entry. The
// modulus of the smaller kinds has its own entries further down, whose real results do not fit the
// macro's pattern.
FUNCTION(sin, math::sin)
FUNCTION(cos, math::cos)
FUNCTION(tan, math::tan)
FUNCTION(exp, math::exp)
FUNCTION(exp10, math::exp10)
FUNCTION(log, math::log)
FUNCTION(log10, math::log10)
FUNCTION(sqrt, math::sqrt)
FUNCTION(conjg, conjugate)
QUAD_FUNCTION(sinh, math::sinh)
QUAD_FUNCTION(cosh, math::cosh)
QUAD_FUNCTION(tanh, math::tanh)
QUAD_FUNCTION(abs, math::modulus)
FUNCTION_BY_VALUE(cos, math::cos)
FUNCTION_BY_VALUE(exp, math::exp)
FUNCTION_BY_VALUE(exp10, math::exp10)

void for_cq_conjg_v(for_complex32* result, for_complex32 z) { put(result, conjugate(z)); }

void for_cq_pow_a(for_complex32* result, const for_complex32* z, const for_complex32* w) {
  put(result, math::pow(at(z), at(w)));
}

// The integer power goes through the general complex power with exponent n + 0i, not through
// repeated multiplication. The conversion loses nothing, since the 113-bit significand of REAL(16)
// holds every 64-bit integer exactly.
void for_cq_kpow_av(for_complex32* result, const for_complex32* z, int64_t n) {
  put(result, math::pow(at(z), for_complex32{Quad(n), 0}));
}

// Widening n to 64 bits keeps its value and sign, so both integer widths share one computation.
void for_cq_ipow_av(for_complex32* result, const for_complex32* z, int32_t n) {
  for_cq_kpow_av(result, z, n);
}

float for_r_cabs_a(const for_complex8* z) { return math::modulus(at(z)); }
double for_d_cabs_a(const for_complex16* z) { return math::modulus(at(z)); }
double for_d_cdabs_a(const for_complex16* z) { return math::modulus(at(z)); }
// for_cq_abs_a computes the same modulus but stores it through a complex pointer; this entry
// stores a single real.
void for_q_cqabs_a(Quad* result, const for_complex32* z) { put(result, math::modulus(at(z))); }

float for_r_creal_v(for_complex8 z) { return __real__ z; }
float for_r_creal_a(const for_complex8* z) { return __real__ at(z); }
float for_r_cimag_a(const for_complex8* z) { return __imag__ at(z); }
double for_d_creal_v(for_complex16 z) { return __real__ z; }
double for_d_creal_a(const for_complex16* z) { return __real__ at(z); }
double for_d_cdimag_a(const for_complex16* z) { return __imag__ at(z); }
// In spite of the _v ending, these two take z by address. Only the result is passed by value,
// whereas the _a forms below store it through a pointer.
Quad for_q_cqreal_v(const for_complex32* z) { return __real__ at(z); }
Quad for_q_cqimag_v(const for_complex32* z) { return __imag__ at(z); }
void for_q_cqreal_a(Quad* result, const for_complex32* z) { put(result, __real__ at(z)); }
void for_q_cqimag_a(Quad* result, const for_complex32* z) { put(result, __imag__ at(z)); }
