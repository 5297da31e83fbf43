// CEILING, FLOOR, AINT, ANINT, NINT, and INT of REAL(16).
#include "tavrun/whole_numbers.h"

#include <cmath>
#include <limits>

#include "intrinsics/arguments.h"
#include "platform/c_math.h"
#include "platform/real_bits.h"

namespace tavrun {
namespace {

// Reals are turned into whole numbers here, either as integers or as reals with no fraction.
// CEILING and FLOOR share one template that works in REAL(8), to which a REAL(4) argument widens
// exactly. AINT and ANINT each come in two families: one calls math::trunc or math::round, the
// other, named for_, uses the helpers here and can differ in edge cases. The integer NINT entries
// narrow the result of math::lround.
enum class Toward { ceiling, floor };

template <typename Int, Toward direction>
Int to_integer(double x) {
  constexpr Int lowest = std::numeric_limits<Int>::min();
  // A 16-bit result is 0 for a NaN, the wider ones are the lowest integer.
  if (std::isnan(x)) return sizeof(Int) < sizeof(int32_t) ? 0 : lowest;
  // -double(lowest) is HUGE + 1, 2147483648.0 for 32 bits. Values too large in either direction
  // give `lowest`, so 3E9 gives -2147483648. The test also keeps the conversion to int64_t below
  // within range.
  if (std::fabs(x) >= -double(lowest)) return lowest;
  // The conversion cuts towards zero, so at most one step is missing. -2.5 becomes -2, which is
  // already the ceiling; the floor takes off one more and gives -3.
  const auto whole = int64_t(x);
  // The one result that can still be too large is HUGE + 1, which narrows to `lowest`.
  return Int(direction == Toward::ceiling ? whole + (x > double(whole))
                                          : whole - (x < double(whole)));
}

// AINT whose zero is +0. Clearing bits raises no exception.
template <typename T>
T without_fraction(T x) {
  const RealBits bits(x);
  const int exponent = bits.exponent() - bits.bias;
  // The magnitude is below 1, so nothing is left of the value, nor of its sign.
  if (exponent < 0) return 0;
  // Such values are whole already. Infinities and NaNs leave here too, before their large exponent
  // could be used as a shift count.
  if (exponent > bits.fraction_width) return x;
  // 5.75 has exponent 2, so the top two fraction bits belong to the whole part; the mask shifted
  // by 2 covers the rest, and 5 remains.
  return std::bit_cast<T>(bits.word & ~(bits.fraction_mask >> exponent));
}

// The floor of a positive value. From 2**52 up every value is whole; below, adding 2**52 leaves no
// room for a fraction.
double positive_floor(double y) {
  constexpr double all_whole = 0x1p52;
  // Written as a negation so that a NaN is also returned as it is.
  if (!std::isless(y, all_whole)) return y;
  // The brackets and the order are the whole method: if the two constants were cancelled, y would
  // come back with its fraction.
  const double rounded = (y + all_whole) - all_whole;
  // The addition rounds to nearest and may go up: 2.7 becomes 3 and is taken back to 2, while 2.3
  // becomes 2 at once.
  return rounded > y ? rounded - 1 : rounded;
}

// ANINT as programs have always had it from these entries: the sum is rounded before the floor is
// taken, so the largest value below 0.5 gives 1.
double floor_of_half_more(double x) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives 0 - 3. Subtracting from 0 makes a small
  // negative value such as -0.2 give +0. A NaN takes the second branch and stays a NaN.
  return std::isgreaterequal(x, 0.0) ? positive_floor(x + 0.5) : 0 - positive_floor(0.5 - x);
}

// The fraction has to go first, since lround alone would turn 2.7 into 3.
int64_t truncated(Quad x) { return math::lround(math::trunc(x)); }

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int16_t for_ceilh4_v(float x) { return to_integer<int16_t, Toward::ceiling>(x); }
int16_t for_ceilh8_v(double x) { return to_integer<int16_t, Toward::ceiling>(x); }
int32_t for_ceil4_v(float x) { return to_integer<int32_t, Toward::ceiling>(x); }
int32_t for_ceil8_v(double x) { return to_integer<int32_t, Toward::ceiling>(x); }
int64_t for_ceilk4_v(float x) { return to_integer<int64_t, Toward::ceiling>(x); }
int64_t for_ceilk8_v(double x) { return to_integer<int64_t, Toward::ceiling>(x); }

int16_t for_floorh4_v(float x) { return to_integer<int16_t, Toward::floor>(x); }
int16_t for_floorh8_v(double x) { return to_integer<int16_t, Toward::floor>(x); }
int32_t for_floor4_v(float x) { return to_integer<int32_t, Toward::floor>(x); }
int32_t for_floor8_v(double x) { return to_integer<int32_t, Toward::floor>(x); }
int64_t for_floork4_v(float x) { return to_integer<int64_t, Toward::floor>(x); }
int64_t for_floork8_v(double x) { return to_integer<int64_t, Toward::floor>(x); }

float r_int(const float* x) { return math::trunc(*x); }
float r_int_val(float x) { return math::trunc(x); }
double d_int(const double* x) { return math::trunc(*x); }
double d_int_val(double x) { return math::trunc(x); }
void a_intq(Quad* result, const Quad* x) { put(result, math::trunc(at(x))); }
void f_lqint(Quad* result, const Quad* x) { put(result, math::trunc(at(x))); }

float for_r_int_a(const float* x) { return without_fraction(*x); }
float for_r_int_v(float x) { return without_fraction(x); }
// The fraction is removed before narrowing. The other way round, 2.9999999999 would first round to
// 3.0 and stay 3.
float for_r_dint_a(const double* x) { return float(without_fraction(*x)); }
double for_d_int_a(const double* x) { return without_fraction(*x); }
double for_d_int_v(double x) { return without_fraction(x); }

float r_nint(const float* x) { return math::round(*x); }
float f_lanint_val(float x) { return math::round(x); }
double d_nint(const double* x) { return math::round(*x); }
double f_ldnint_val(double x) { return math::round(x); }
void a_nintq(Quad* result, const Quad* x) { put(result, math::round(at(x))); }
void f_lqnint(Quad* result, const Quad* x) { put(result, math::round(at(x))); }

// The sum is formed in REAL(8), where adding 0.5 to the largest REAL(4) below 0.5 is exact, so
// that value gives 0 here.
float for_r_nint_a(const float* x) { return float(floor_of_half_more(*x)); }
float for_r_nint_v(float x) { return float(floor_of_half_more(x)); }
float for_r_dnint_a(const double* x) { return float(floor_of_half_more(*x)); }
double for_d_nint_a(const double* x) { return floor_of_half_more(*x); }
double for_d_nint_v(double x) { return floor_of_half_more(x); }

// Narrowing keeps the low bits and reports nothing: 200.0 gives -56.
int8_t b_nint(const float* x) { return int8_t(math::lround(*x)); }
int16_t h_nint(const float* x) { return int16_t(math::lround(*x)); }
int32_t i_nint(const float* x) { return int32_t(math::lround(*x)); }
int64_t k_nint(const float* x) { return math::lround(*x); }

int8_t b_dnnt(const double* x) { return int8_t(math::lround(*x)); }
int16_t h_dnnt(const double* x) { return int16_t(math::lround(*x)); }
int32_t i_dnnt(const double* x) { return int32_t(math::lround(*x)); }
int64_t k_dnnt(const double* x) { return math::lround(*x); }

void f_qnint(int32_t* result, const Quad* x) { *result = int32_t(math::lround(at(x))); }
// The result keeps 32 bits, unlike that of h_nint and h_dnnt: 40000 stays 40000.
int32_t h_iqnint(const Quad* x) { return int32_t(math::lround(at(x))); }
int32_t i_iqnint(const Quad* x) { return int32_t(math::lround(at(x))); }
int64_t k_iqnint(const Quad* x) { return math::lround(at(x)); }

// A value beyond 32 bits keeps its low half: 2**32 + 5 gives 5.
int32_t for_h_qint_a(const Quad* x) { return int32_t(truncated(at(x))); }
int32_t for_i_qint_a(const Quad* x) { return int32_t(truncated(at(x))); }
int64_t for_k_qint_a(const Quad* x) { return truncated(at(x)); }
