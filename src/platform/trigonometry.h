// The trigonometry that the C library lacks: the cotangent, and angles in degrees. T is float,
// double or Quad.
#pragma once

#include "platform/c_math.h"

namespace tavrun::math {

template <typename T>
T cot(T radians);

// Angles of any size are reduced exactly, and rational results are exact in every rounding
// direction. A zero of cosd is +0; the other three are odd, and their zeros have the angle's sign.
// A pole raises divide-by-zero and has the sign that dividing by +0 gives: tand(90) is +Inf.
template <typename T>
T sind(T degrees);
template <typename T>
T cosd(T degrees);
template <typename T>
T tand(T degrees);
template <typename T>
T cotd(T degrees);

// Results that are whole numbers of degrees are exact in every rounding direction.
template <typename T>
T asind(T x);
template <typename T>
T acosd(T x);
template <typename T>
T atand(T x);
Quad atan2d(Quad y, Quad x);

}  // namespace tavrun::math
