// The base-10 exponential of every real and complex kind.
#pragma once

#include "platform/c_math.h"

namespace tavrun::math {

// Through pow, which unlike the C library's exp10 gives every representable power of ten exactly.
inline float exp10(float x) { return pow(10.0F, x); }
inline double exp10(double x) { return pow(10.0, x); }
inline Quad exp10(Quad x) { return pow(Quad(10), x); }

// Infinities and NaNs give what the complex exponential gives.
for_complex8 exp10(for_complex8 z);
for_complex16 exp10(for_complex16 z);
for_complex32 exp10(for_complex32 z);

}  // namespace tavrun::math
