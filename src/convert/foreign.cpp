// The converter between floating-point formats: unpack, round, check the range, pack.
#include <algorithm>
#include <bit>
#include <cstring>

#include "convert/foreign_formats.h"
#include "tavrun/convert_foreign.h"

namespace tavrun::foreign {
namespace {

using Bits = unsigned __int128;
constexpr int word_bits = 128;
constexpr Bits top_bit = Bits{1} << (word_bits - 1);
constexpr int hex_digit_bits = 4;

// Invalid gathers whatever a source cannot mean as a number: an IEEE NaN, a VAX reserved operand,
// an IBM fraction that is not normalized, a Cray exponent out of range.
enum class Kind { finite, zero, infinite, invalid };

// A finite number is 0.mantissa x 2^exponent, and the top bit of its mantissa is set.
struct Number {
  Kind kind;
  bool negative;
  // Exponent and mantissa count for a finite number only. As the mantissa is a fraction of at
  // least a half, 1.0 is top_bit with an exponent of 1.
  int exponent = 0;
  Bits mantissa = 0;
};

struct Options {
  // Holds a single CVT_FP_ rounding bit; convert() has already put in the default and turned away
  // combinations.
  uint64_t rounding;
  bool big_endian_ieee;
  bool report_underflow;
};

// Turns the bytes of a value, loaded as a little-endian integer, into its sign, exponent and
// fraction from the top down. Doing it again turns them back.
Bits reorder(const Format& format, Bits bits, const Options& options) {
  if (format.family == Family::ieee && !options.big_endian_ieee) return bits;
  // Reverses all sixteen bytes, which leaves the value at the top of the word; the shift below
  // brings it down to the low format.bits() bits.
  bits = Bits{__builtin_bswap64(uint64_t(bits))} << 64 | __builtin_bswap64(uint64_t(bits >> 64));
  bits >>= word_bits - format.bits();
  if (format.family != Family::vax) return bits;
  // VAX values are sequences of little-endian 16-bit words, the first word being the most
  // significant. So the bytes b0 b1 b2 b3 must become b1 b0 b3 b2 from the top down, which is the
  // full reversal followed by a swap within each pair.
  constexpr Bits even_bytes = ~Bits{0} / 0xffff * 0xff;
  return (bits & even_bytes) << 8 | (bits >> 8 & even_bytes);
}

// For the formats that need normalizing, whose fractions all fit in the upper half of Bits.
int leading_zeros(Bits fraction) { return std::countl_zero(uint64_t(fraction >> 64)); }

// Expects the bits in the order that reorder() gives, with nothing above the sign, and normalizes
// finite values so that the rest of the converter need not know the source. IEEE single 1.0 has a
// field of 127, which gives an exponent of 1 and a mantissa of top_bit.
Number unpack(const Format& format, Bits bits) {
  const bool negative = (bits >> (format.bits() - 1)) != 0;
  const int all_ones = (1 << format.exponent_bits) - 1;
  const int field = int(bits >> format.fraction_bits()) & all_ones;
  const int exponent = field - format.bias;
  // Moves the fraction to the top of the word, pushing the sign and the exponent out.
  const Bits fraction = bits << (word_bits - format.fraction_bits());

  // With a field of 0 the fraction is ignored: a VAX value is then zero, or the reserved operand
  // if its sign is set.
  if (format.family == Family::vax && field == 0) {
    return {negative ? Kind::invalid : Kind::zero, negative};
  }
  // Must come before the normalizing below, which needs a set bit to find. An IBM or Cray value
  // with a zero fraction but a nonzero field is not caught here and ends up invalid.
  if (field == 0 && fraction == 0) return {Kind::zero, negative};
  if (format.family == Family::ibm) {
    // A normalized IBM fraction has a nonzero first hex digit, so at most three zero bits lead it.
    // Short 1.0 is 0x41100000: the field of 65 gives 16^1, the shift is 3, and the exponent
    // becomes 4 - 3 = 1.
    const int shift = leading_zeros(fraction);
    if (shift >= hex_digit_bits) return {Kind::invalid, negative};
    return {Kind::finite, negative, exponent * hex_digit_bits - shift, fraction << shift};
  }
  if (format.family == Family::cray) {
    // Cray stores its leading bit, so that bit must be set. The infinity pattern of the special
    // values lies just past max_exponent and therefore reads as invalid.
    const bool in_range = exponent >= format.min_exponent && exponent <= format.max_exponent;
    return {in_range && fraction >= top_bit ? Kind::finite : Kind::invalid, negative, exponent,
            fraction};
  }
  if (format.family == Family::ieee && field == all_ones) {
    return {fraction == 0 ? Kind::infinite : Kind::invalid, negative};
  }
  if (field == 0) {  // an IEEE subnormal
    // No hidden bit here: the value is 0.fraction x 2^-bias. The smallest single has 22 leading
    // zeros, so its exponent is -126 - 22 = -148, the min_exponent of the format.
    const int shift = leading_zeros(fraction);
    return {Kind::finite, negative, exponent - shift, fraction << shift};
  }
  // Only IEEE normal numbers and VAX numbers get here, and both leave out the leading bit.
  return {Kind::finite, negative, exponent, top_bit | fraction >> 1};
}

// The zero bits that start an IBM fraction, so that the exponent becomes a power of 16.
int hex_alignment(int exponent) { return -exponent & (hex_digit_bits - 1); }

// The number must be rounded to the format and within its range.
Bits pack(const Format& format, const Number& number) {
  int field = number.exponent + format.bias;
  Bits fraction = number.mantissa;
  if (format.family == Family::ibm) {
    // The shift makes the exponent a multiple of 4, so the division is exact for negative
    // exponents too. An exponent of 1 gives a shift of 3 and a field of 4 / 4 + 64 = 65.
    const int shift = hex_alignment(number.exponent);
    field = (number.exponent + shift) / hex_digit_bits + format.bias;
    fraction >>= shift;
  } else if (format.family == Family::ieee && field <= 0) {  // a subnormal
    // The leading bit stays in the fraction, as a subnormal has no hidden one. For a single with
    // exponent -148 the field would be -22, and the shift by 22 leaves that bit in the last place.
    fraction >>= -field;
    field = 0;
  } else if (format.has_hidden_bit()) {
    // Drops the leading bit, which the format implies. Cray takes none of these branches and
    // stores it.
    fraction <<= 1;
  }
  const Bits head = int{number.negative} << format.exponent_bits | field;
  return head << format.fraction_bits() | fraction >> (word_bits - format.fraction_bits());
}

// How many bits of the mantissa the format holds at this exponent.
int precision(const Format& format, int exponent) {
  // Rounding to this many bits is what lets pack() shift without losing a set bit. A normal IEEE
  // single keeps 24, one with exponent -148 keeps 1, and anything smaller keeps 0. IBM short keeps
  // 21 to 24, depending on the alignment.
  const int full = format.fraction_bits() + format.has_hidden_bit();
  if (format.family == Family::ibm) return full - hex_alignment(exponent);
  if (format.family == Family::ieee) return std::clamp(exponent - format.min_exponent + 1, 0, full);
  return full;
}

bool rounds_toward_zero(uint64_t rounding, bool negative) {
  // Rounding up moves a negative number toward zero, and rounding down a positive one.
  return rounding == CVT_FP_TRUNCATE ||
         rounding == (negative ? CVT_FP_ROUND_UP : CVT_FP_ROUND_DOWN);
}

// `dropped` is a fraction of the last place kept, so top_bit is exactly half of it.
bool rounds_away(uint64_t rounding, bool negative, Bits dropped, bool odd) {
  switch (rounding) {
    // On an exact tie the odd bit tips the comparison, so ties go to even. Below a half, setting
    // bit 0 cannot reach top_bit.
    case CVT_FP_ROUND_NEAREST: return (dropped | Bits{odd}) > top_bit;
    case CVT_FP_ROUND_VAX: return dropped >= top_bit;
    default: return dropped != 0 && !rounds_toward_zero(rounding, negative);
  }
}

void round_to_bits(Number& number, int kept, uint64_t rounding) {
  // With 24 bits kept this is bit 104, the lowest of the bits 127 to 104 that remain.
  const Bits last_place = top_bit >> kept << 1;  // wraps to 0 when no bit is kept
  const Bits dropped = number.mantissa << kept;
  // When no bit is kept the mask is 0 and clears the mantissa. Rounding away then adds 0 and takes
  // the carry path below, which gives top_bit one exponent higher: just above half the smallest
  // subnormal becomes that subnormal.
  number.mantissa &= -last_place;
  const bool odd = (number.mantissa & last_place) != 0;
  if (!rounds_away(rounding, number.negative, dropped, odd)) return;
  number.mantissa += last_place;
  if (number.mantissa == 0) {  // carried out of the top
    number.mantissa = top_bit;
    ++number.exponent;
  }
}

cvt_status store_special(const Format& format, int row, const Options& options, cvt_status status,
                         void* out) {
  // A format without the wanted value has a substitute in its table: the huge row's bytes for an
  // IBM infinity, the reserved operand for a VAX one.
  std::memcpy(out, special_value(format, row, options.big_endian_ieee), format.size);
  return status;
}

cvt_status store_finite(const Format& format, Number number, const Options& options, void* out) {
  // Comes before the range checks because a carry can raise the exponent: a double just under
  // 2^128 becomes a single with exponent 129, which overflows.
  round_to_bits(number, precision(format, number.exponent), options.rounding);
  // Also catches a mantissa that was rounded to nothing, whose exponent is still below the
  // minimum. A subnormal result that merely loses bits counts as normal.
  if (number.exponent < format.min_exponent) {
    const cvt_status status = options.report_underflow ? CVT_FP_UNDERFLOW : CVT_FP_NORMAL;
    return store_special(format, CVT_ROW_PLUS_ZERO + number.negative, options, status, out);
  }
  if (number.exponent > format.max_exponent) {
    const bool huge = rounds_toward_zero(options.rounding, number.negative);
    // Adding the sign to a row relies on each minus row directly following its plus row.
    const int row = huge ? CVT_ROW_PLUS_HUGE : CVT_ROW_PLUS_INFINITY;
    return store_special(format, row + number.negative, options, CVT_FP_OVERFLOW, out);
  }
  const Bits bits = reorder(format, pack(format, number), options);
  std::memcpy(out, &bits, format.size);
  return CVT_FP_NORMAL;
}

cvt_status store_number(const Format& format, const Number& number, const Options& options,
                        void* out) {
  if (number.kind == Kind::finite) return store_finite(format, number, options, out);
  if (number.kind == Kind::invalid) {
    return store_special(format, CVT_ROW_INVALID, options, CVT_FP_INVALID, out);
  }
  if (number.kind == Kind::zero) {
    return store_special(format, CVT_ROW_PLUS_ZERO + number.negative, options, CVT_FP_NORMAL, out);
  }
  // Only an IEEE source yields an infinity. An IBM target stores its largest value instead and
  // reports a normal result.
  const cvt_status status = format.family == Family::ibm ? CVT_FP_NORMAL
                            : number.negative            ? CVT_FP_MINUS_INFINITY
                                                         : CVT_FP_PLUS_INFINITY;
  return store_special(format, CVT_ROW_PLUS_INFINITY + number.negative, options, status, out);
}

cvt_status convert(const Format& source, const Format& target, const void* in, uint64_t opts,
                   void* out) {
  // Bits that belong to neither flag stay in here, so those above CVT_FP_ROUND_VAX, and two
  // rounding modes at once, are refused before anything is written.
  uint64_t rounding = opts & ~uint64_t{CVT_FP_BIG_ENDIAN_IEEE | CVT_FP_REPORT_UNDERFLOW};
  if (rounding == 0) {
    rounding = target.family == Family::vax ? CVT_FP_ROUND_VAX : CVT_FP_ROUND_NEAREST;
  }
  if (rounding > CVT_FP_ROUND_VAX || (rounding & (rounding - 1)) != 0) return CVT_FP_BAD_OPTIONS;
  const Options options{rounding, (opts & CVT_FP_BIG_ENDIAN_IEEE) != 0,
                        (opts & CVT_FP_REPORT_UNDERFLOW) != 0};
  // Starts at zero because unpack() takes any bit from the sign position upward as the sign.
  Bits bits = 0;
  std::memcpy(&bits, in, source.size);
  return store_number(target, unpack(source, reorder(source, bits, options)), options, out);
}

}  // namespace
}  // namespace tavrun::foreign

// Flattening folds the two formats into constants, which leaves each converter its own few steps.
#define CONVERTER(source, target, UPPER_CASE_NAME)                                            \
  [[gnu::flatten]] cvt_status cvt_##source##_to_##target(const void* in, uint64_t opts,       \
                                                         void* out) {                         \
    using namespace tavrun::foreign;                                                          \
    return convert(formats::source, formats::target, in, opts, out);                          \
  }                                                                                           \
  cvt_status cvt_##source##_to_##target##_(const void* in, const uint64_t* opts, void* out) { \
    return cvt_##source##_to_##target(in, *opts, out);                                        \
  }                                                                                           \
  cvt_status UPPER_CASE_NAME(const void* in, const uint64_t* opts, void* out) {               \
    return cvt_##source##_to_##target(in, *opts, out);                                        \
  }

// Each line defines three entry points: one taking the options by value and two taking them by
// pointer. One side of every pair is IEEE, so the big-endian option applies to that side alone.
CONVERTER(vax_f, ieee_single, CVT_VAX_F_TO_IEEE_SINGLE)
CONVERTER(vax_d, ieee_double, CVT_VAX_D_TO_IEEE_DOUBLE)
CONVERTER(vax_g, ieee_double, CVT_VAX_G_TO_IEEE_DOUBLE)
CONVERTER(vax_h, ieee_double, CVT_VAX_H_TO_IEEE_DOUBLE)
CONVERTER(ibm_short, ieee_single, CVT_IBM_SHORT_TO_IEEE_SINGLE)
CONVERTER(ibm_long, ieee_double, CVT_IBM_LONG_TO_IEEE_DOUBLE)
CONVERTER(cray, ieee_single, CVT_CRAY_TO_IEEE_SINGLE)
CONVERTER(cray, ieee_double, CVT_CRAY_TO_IEEE_DOUBLE)

CONVERTER(ieee_single, vax_f, CVT_IEEE_SINGLE_TO_VAX_F)
CONVERTER(ieee_double, vax_d, CVT_IEEE_DOUBLE_TO_VAX_D)
CONVERTER(ieee_double, vax_g, CVT_IEEE_DOUBLE_TO_VAX_G)
CONVERTER(ieee_double, vax_h, CVT_IEEE_DOUBLE_TO_VAX_H)
CONVERTER(ieee_single, ibm_short, CVT_IEEE_SINGLE_TO_IBM_SHORT)
CONVERTER(ieee_double, ibm_long, CVT_IEEE_DOUBLE_TO_IBM_LONG)
CONVERTER(ieee_single, cray, CVT_IEEE_SINGLE_TO_CRAY)
CONVERTER(ieee_double, cray, CVT_IEEE_DOUBLE_TO_CRAY)
