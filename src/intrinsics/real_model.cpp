// FP_CLASS, ISNAN, EXPONENT, FRACTION, NEAREST, RRSPACING, SCALE, SET_EXPONENT and SPACING.
#include "intrinsics/real_model.h"

#include <algorithm>

#include "intrinsics/arguments.h"
#include "platform/c_math.h"

namespace tavrun {
namespace {

// The entries take values apart into sign, exponent field and fraction, and mostly build their
// results from those bits instead of by arithmetic. The templates serve all three REAL kinds, and
// the entries only choose the kind and whether arguments come by value or by address. Denormals go
// through normalized_fraction, which moves their leading one to the hidden bit's place, so that
// they follow the same formulas as normal values.
template <typename T>
T nearest(T x, T direction) {
  // Only the sign bit of `direction` counts, not its size: -0.0 steps downwards.
  return math::nextafter(x, RealBits<T>::infinity(RealBits(direction).negative()));
}

// This is the magnitude of the significand times 2**fraction_width. For REAL(4), 3.0 is 1.5 * 2
// and gives 1.5 * 2**23 = 12582912. Zero has no leading one to normalize, so it is answered first.
template <typename T>
T rrspacing(T x) {
  const RealBits bits(x);
  if (bits.is_zero()) return 0;
  return bits.compose(false, bits.bias + bits.fraction_width, normalized_fraction(bits));
}

// The exponent field drops by the fraction's width: REAL(4) 1.0 has field 127, and 104 stands for
// 2**-23. The lower limit of 1 makes the result the smallest normal number for zero, denormals and
// small normal values.
template <typename T>
T spacing(T x) {
  const RealBits bits(x);
  return bits.compose(false, std::max(bits.exponent() - bits.fraction_width, 1), 0);
}

template <typename T>
T set_exponent(T x, int32_t exponent) {
  using Bits = RealBits<T>;
  const Bits bits(x);
  if (bits.is_zero()) return x;

  // Computed in 64 bits because an exponent near HUGE plus the bias would overflow an int32_t.
  const int64_t biased = int64_t(exponent) + model_bias<T>;
  const auto fraction = normalized_fraction(bits);
  // In REAL(4) exponent 129 gives 129 + 126 = 255, the field of infinity. The sign of x is kept.
  if (biased >= Bits::special_exponent) return Bits::infinity(bits.negative());
  if (biased > 0) return Bits::compose(bits.negative(), int(biased), fraction);

  // From here on the result is below the normal range, and `shift` is at least 1. An exponent of
  // -126 in REAL(4) gives a field of 0 and a shift of 1.
  const int shift = int(1 - biased);
  if constexpr (Bits::is_single) {
    // The hidden bit becomes an ordinary fraction bit, and bits shifted out are dropped without
    // rounding. The limit matters because shifting by the full width is undefined; width - 1
    // already clears everything.
    const auto chopped = (Bits::hidden_bit | fraction) >> std::min(shift, Bits::width - 1);
    return Bits::compose(bits.negative(), 0, chopped);
  } else {
    // The value is built at the lowest normal exponent, and scalbn takes it down from there
    // instead of chopping its bits.
    return math::scalbn(Bits::compose(bits.negative(), 1, fraction), -shift);
  }
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_fp_class_s_(const float* x) { return fp_class(*x); }
int32_t for_fp_class_t_(const double* x) { return fp_class(*x); }
int32_t for_fp_class_x_(const Quad* x) { return fp_class(at(x)); }

int32_t for_is_nan_s_(const float* x) { return logical(RealBits(*x).is_nan()); }
int32_t for_is_nan_t_(const double* x) { return logical(RealBits(*x).is_nan()); }
int32_t for_is_nan_x_(const Quad* x) { return logical(RealBits(at(x)).is_nan()); }

// 1.0 is 0.5 * 2**1 in the model, so it gives 1: field 127 less 126. The smallest REAL(4)
// denormal, 2**-149, gives 1 - 23 - 126 = -148.
int32_t for_exponent4_v(float x) { return model_exponent(x); }
int32_t for_exponent8_v(double x) { return model_exponent(x); }
int32_t for_exponent16_v(Quad x) { return model_exponent(x); }
int32_t for_exponent16_a(const Quad* x) { return model_exponent(at(x)); }

// The sign stays with the fraction: -6.0 gives -0.75.
float for_fraction4_v(float x) { return model_fraction(x); }
double for_fraction8_v(double x) { return model_fraction(x); }
Quad for_fraction16_v(Quad x) { return model_fraction(x); }
void for_fraction16_a(Quad* result, const Quad* x) { put(result, model_fraction(at(x))); }

float for_nearest4_v(float x, float s) { return nearest(x, s); }
double for_nearest8_v(double x, double s) { return nearest(x, s); }
Quad for_nearest16_v(Quad x, Quad s) { return nearest(x, s); }
void for_nearest16_a(Quad* result, const Quad* x, const Quad* s) {
  put(result, nearest(at(x), at(s)));
}

float for_rrspacing4_v(float x) { return rrspacing(x); }
double for_rrspacing8_v(double x) { return rrspacing(x); }
Quad for_rrspacing16_v(Quad x) { return rrspacing(x); }
void for_rrspacing16_a(Quad* result, const Quad* x) { put(result, rrspacing(at(x))); }

float for_scale4_v(float x, int32_t i) { return math::scalbn(x, i); }
double for_scale8_v(double x, int32_t i) { return math::scalbn(x, i); }
Quad for_scale16_v(Quad x, int32_t i) { return math::scalbn(x, i); }
void for_scale16_a(Quad* result, const Quad* x, const int32_t* i) {
  put(result, math::scalbn(at(x), *i));
}

float for_setexp4_v(float x, int32_t i) { return set_exponent(x, i); }
double for_setexp8_v(double x, int32_t i) { return set_exponent(x, i); }
Quad for_setexp16_v(Quad x, int32_t i) { return set_exponent(x, i); }
void for_setexp16_a(Quad* result, const Quad* x, const int32_t* i) {
  put(result, set_exponent(at(x), *i));
}

float for_spacing4_v(float x) { return spacing(x); }
double for_spacing8_v(double x) { return spacing(x); }
Quad for_spacing16_v(Quad x) { return spacing(x); }
void for_spacing16_a(Quad* result, const Quad* x) { put(result, spacing(at(x))); }
