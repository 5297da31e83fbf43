// The cotangent and the degree functions, over the C library's functions of radians.
#include "platform/trigonometry.h"

#include <type_traits>

#include "platform/real_bits.h"

namespace tavrun::math {
namespace {

// The kind that T is worked in, so that the change of unit costs no accuracy. REAL(16) has none
// above it, and its results are good to a few units in the last place.
template <typename T>
using Wide = std::conditional_t<std::is_same_v<T, float>, double,
                                std::conditional_t<std::is_same_v<T, double>, long double, Quad>>;

// A result, rounded from the kind that it was worked in.
float narrowed(double x) { return float(x); }
Quad narrowed(Quad x) { return x; }

// An x87 store that overflows or underflows while that halts writes nothing, and traps only at the
// next x87 instruction. Without the wait the caller would go on with whatever the memory held.
double narrowed(long double x) {
  double result;
  asm volatile("fstpl %0; fwait" : "=m"(result) : "t"(x) : "st");
  return result;
}

template <typename W>
constexpr W radians_per_degree = W(0.0174532925199432957692369076848861271344287Q);
template <typename W>
constexpr W degrees_per_radian = W(57.295779513082320876798154814105170332405Q);

constexpr int right_angle = 90;
constexpr int angle_of_sine_half = 30;
constexpr int angle_of_tangent_one = 45;

// |angle| = 90 * quarter_turns + rest, exactly, with |rest| <= 45. Only the low bits of
// quarter_turns are kept. The rest of an infinity or a NaN is a NaN.
template <typename T>
struct ReducedAngle {
  explicit ReducedAngle(T degrees) { rest = remquo(abs(degrees), T(right_angle), &quarter_turns); }

  bool near_vertical() const { return (quarter_turns & 1) != 0; }
  bool past_half_turn() const { return (quarter_turns & 2) != 0; }
  Wide<T> radians() const { return rest * radians_per_degree<Wide<T>>; }

  int quarter_turns = 0;
  T rest;
};

template <typename W>
W negated_if(bool condition, W x) {
  return condition ? -x : x;
}

template <typename T>
Wide<T> sine(const ReducedAngle<T>& angle) {
  if (angle.near_vertical()) return negated_if(angle.past_half_turn(), cos(angle.radians()));
  if (angle.rest == 0) return 0;
  const bool is_half = abs(angle.rest) == angle_of_sine_half;
  return negated_if(angle.past_half_turn(),
                    is_half ? angle.rest / (2 * angle_of_sine_half) : sin(angle.radians()));
}

template <typename T>
Wide<T> tangent_of_rest(const ReducedAngle<T>& angle) {
  if (abs(angle.rest) == angle_of_tangent_one) return angle.rest / angle_of_tangent_one;
  return tan(angle.radians());
}

// At a multiple of 90 degrees: the tangent is 0 or, at a pole, +1 or -1 over 0.
template <typename T>
Wide<T> tangent_on_axis(const ReducedAngle<T>& angle, bool is_pole) {
  return is_pole ? negated_if<T>(angle.past_half_turn(), 1) / abs(angle.rest) : 0;
}

template <typename T>
T to_degrees(Wide<T> radians, bool is_whole) {
  const Wide<T> degrees = radians * degrees_per_radian<Wide<T>>;
  return narrowed(is_whole ? round(degrees) : degrees);
}

// By Niven's theorem no other rational number is the sine or cosine of a rational angle in degrees.
template <typename T>
bool is_sine_of_whole_angle(T x) {
  return x == 0 || abs(x) == T(0.5) || abs(x) == 1;
}

}  // namespace

template <typename T>
T cot(T radians) {
  return narrowed(1 / tan(Wide<T>(radians)));
}

template <typename T>
T sind(T degrees) {
  return narrowed(negated_if(RealBits(degrees).negative(), sine(ReducedAngle(degrees))));
}

template <typename T>
T cosd(T degrees) {
  ReducedAngle angle(degrees);
  ++angle.quarter_turns;
  return narrowed(sine(angle));
}

template <typename T>
T tand(T degrees) {
  const ReducedAngle angle(degrees);
  const Wide<T> tangent = angle.rest == 0         ? tangent_on_axis(angle, angle.near_vertical())
                          : angle.near_vertical() ? -1 / tangent_of_rest(angle)
                                                  : tangent_of_rest(angle);
  return narrowed(negated_if(RealBits(degrees).negative(), tangent));
}

template <typename T>
T cotd(T degrees) {
  const ReducedAngle angle(degrees);
  const Wide<T> cotangent = angle.rest == 0         ? tangent_on_axis(angle, !angle.near_vertical())
                            : angle.near_vertical() ? -tangent_of_rest(angle)
                                                    : 1 / tangent_of_rest(angle);
  return narrowed(negated_if(RealBits(degrees).negative(), cotangent));
}

template <typename T>
T asind(T x) {
  return to_degrees<T>(asin(Wide<T>(x)), is_sine_of_whole_angle(x));
}

template <typename T>
T acosd(T x) {
  return to_degrees<T>(acos(Wide<T>(x)), is_sine_of_whole_angle(x));
}

template <typename T>
T atand(T x) {
  return to_degrees<T>(atan(Wide<T>(x)), abs(x) == 1 || RealBits(x).is_infinite());
}

Quad atan2d(Quad y, Quad x) {
  const auto is_extreme = [](Quad v) { return v == 0 || RealBits(v).is_infinite(); };
  return to_degrees<Quad>(atan2(y, x), abs(y) == abs(x) || is_extreme(y) || is_extreme(x));
}

#define FOR_EVERY_KIND(name)    \
  template float name(float);   \
  template double name(double); \
  template Quad name(Quad)

FOR_EVERY_KIND(cot);
FOR_EVERY_KIND(sind);
FOR_EVERY_KIND(cosd);
FOR_EVERY_KIND(tand);
FOR_EVERY_KIND(cotd);
FOR_EVERY_KIND(asind);
FOR_EVERY_KIND(acosd);
FOR_EVERY_KIND(atand);

}  // namespace tavrun::math
