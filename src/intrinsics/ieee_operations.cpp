// IEEE_NEXT_AFTER, IEEE_REM, IEEE_RINT and IEEE_SCALB for arguments that need no conversion.
#include "intrinsics/arguments.h"
#include "platform/c_math.h"
#include "tavrun/ieee.h"

using namespace tavrun;

// The step is one unit of x's own kind: from 1.0 towards 2.0 this gives 1 + 2^-23.
float __for_ieee_next_after_k4_(const float* x, const float* y) { return math::nextafter(*x, *y); }
double __for_ieee_next_after_k8_(const double* x, const double* y) {
  return math::nextafter(*x, *y);
}
void __for_ieee_next_after_k16_(Quad* result, const Quad* x, const Quad* y) {
  put(result, math::nextafter(at(x), at(y)));
}

// The quotient is rounded to the nearest integer, not truncated, so the result can have the
// opposite sign to x: 5 and 3 give 5 - 2*3 = -1.
float __for_ieee_rem_k4_(const float* x, const float* y) { return math::remainder(*x, *y); }
double __for_ieee_rem_k8_(const double* x, const double* y) { return math::remainder(*x, *y); }
void __for_ieee_rem_k16_(Quad* result, const Quad* x, const Quad* y) {
  put(result, math::remainder(at(x), at(y)));
}

// Rounding follows the current mode: 2.5 gives 2 to nearest, but 3 upward.
float __for_ieee_rint_k4_(const float* x) { return math::rint(*x); }
double __for_ieee_rint_k8_(const double* x) { return math::rint(*x); }
void __for_ieee_rint_k16_(Quad* result, const Quad* x) { put(result, math::rint(at(x))); }

// The result is x times 2 to the power i: 3.0 and 2 give 12.0.
float __for_ieee_scalb_k44_(const float* x, const int32_t* i) { return math::scalbn(*x, *i); }
double __for_ieee_scalb_k84_(const double* x, const int32_t* i) { return math::scalbn(*x, *i); }
void __for_ieee_scalb_k164_(Quad* result, const Quad* x, const int32_t* i) {
  put(result, math::scalbn(at(x), *i));
}
