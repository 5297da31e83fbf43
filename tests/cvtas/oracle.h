// MPFR as the judge of the conversions, and values that are worth judging, for the three widths.
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "tavrun/cvtas.h"

namespace oracle {

using Bits = unsigned __int128;

struct Mode {
  cvt_options option;
  mpfr_rnd_t rounding;  // MPFR_RNDNA has to be built from the others
};

constexpr Mode modes[] = {
    {CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_NEAREST, MPFR_RNDN},
    {CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_ZERO, MPFR_RNDZ},
    {CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_DOWN, MPFR_RNDD},
    {CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_UP, MPFR_RNDU},
    {CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_COMPATIBLE, MPFR_RNDNA},
};

class Number {
 public:
  explicit Number(mpfr_prec_t precision = 256) { mpfr_init2(value_, precision); }
  Number(const Number& other) : Number(mpfr_get_prec(other.value_)) {
    mpfr_set(value_, other.value_, MPFR_RNDN);
  }
  ~Number() { mpfr_clear(value_); }
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// 0.digits * 10^exponent.
struct Digits {
  std::string digits;
  long exponent;
  bool operator==(const Digits&) const = default;
  friend void PrintTo(const Digits& d, std::ostream* out) { *out << d.digits << "@" << d.exponent; }
};

// A binary number one step further from zero, at a precision so high that it only breaks a tie.
inline Number nudged_outward(const Number& number) {
  Number nudged(1024);
  mpfr_set(nudged.get(), number.get(), MPFR_RNDN);
  (mpfr_signbit(nudged.get()) ? mpfr_nextbelow : mpfr_nextabove)(nudged.get());
  return nudged;
}

// The decimal text as a binary number that rounds as the text does into any format, however long
// the text. When the nearest number of 1024 bits is not the text, the text lies strictly between it
// and its neighbour on one side, and so does the number returned, one step of 2048 bits that way.
// No number of 1024 bits lies strictly between those neighbours, and so no boundary of rounding.
inline Number parsed(const std::string& text) {
  Number number(1024);
  const int away = mpfr_strtofr(number.get(), text.c_str(), nullptr, 10, MPFR_RNDN);
  if (away == 0) return number;
  Number nudged(2048);
  mpfr_set(nudged.get(), number.get(), MPFR_RNDN);
  (away > 0 ? mpfr_nextbelow : mpfr_nextabove)(nudged.get());
  return nudged;
}

inline Digits digits_of(const Number& number, int count, mpfr_rnd_t rounding) {
  if (rounding == MPFR_RNDNA) return digits_of(nudged_outward(number), count, MPFR_RNDN);
  std::string text(count + 8, '\0');
  mpfr_exp_t exponent;
  mpfr_get_str(text.data(), &exponent, 10, count, number.get(), rounding);
  return {text.substr(text[0] == '-', count), exponent};
}

inline std::string hex(Bits bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%016lx%016lx", uint64_t(bits >> 64), uint64_t(bits));
  return text;
}

template <typename ValueType, typename BitsType, int significand_bits, int digits>
struct Format {
  using Value = ValueType;
  static constexpr int precision = significand_bits;
  static constexpr int round_trip_digits = digits;
  static constexpr int exponent_bits = 8 * sizeof(Value) - precision;
  static constexpr int lowest_bit = 3 - (1 << (exponent_bits - 1)) - precision;  // 2^this is least
  static constexpr Bits sign = Bits(1) << (8 * sizeof(Value) - 1);
  static constexpr Bits smallest_normal = Bits(1) << (precision - 1);
  static constexpr Bits infinity = sign - smallest_normal;

  static Value value(Bits bits) { return std::bit_cast<Value>(BitsType(bits)); }
  static Bits bits(Value value) { return std::bit_cast<BitsType>(value); }

  // The bits of Infinity give the power of two after the largest value.
  static Number exact(Bits bits) {
    const int field = int((bits & ~sign) >> (precision - 1));
    const Bits integer = bits % smallest_normal + (field ? smallest_normal : 0);
    Number number;
    mpfr_set_str(number.get(), hex(integer).c_str(), 16, MPFR_RNDN);
    mpfr_mul_2si(number.get(), number.get(), lowest_bit + std::max(field - 1, 0), MPFR_RNDN);
    mpfr_setsign(number.get(), number.get(), (bits & sign) != 0, MPFR_RNDN);
    return number;
  }

  // The decimal text rounded into the format, with Infinity for overflow in every mode.
  static Bits rounded(const std::string& text, mpfr_rnd_t rounding) {
    Number number = parsed(text);
    const Bits sign_bit = mpfr_signbit(number.get()) ? sign : 0;
    const long above = std::max(mpfr_get_exp(number.get()) - precision - lowest_bit, 0L);
    if (above >= 1 << exponent_bits) return sign_bit | infinity;
    mpfr_mul_2si(number.get(), number.get(), -lowest_bit - above, MPFR_RNDN);
    if (rounding == MPFR_RNDNA) {
      mpfr_round(number.get(), number.get());
    } else {
      mpfr_rint(number.get(), number.get(), rounding);
    }
    mpfr_abs(number.get(), number.get(), MPFR_RNDN);
    mpfr_div_2ui(number.get(), number.get(), 64, MPFR_RNDN);
    const Bits high = mpfr_get_ui(number.get(), MPFR_RNDZ);
    mpfr_frac(number.get(), number.get(), MPFR_RNDN);
    mpfr_mul_2ui(number.get(), number.get(), 64, MPFR_RNDN);
    const Bits integer = high << 64 | mpfr_get_ui(number.get(), MPFR_RNDZ);
    return sign_bit | std::min(integer + above * smallest_normal, infinity);
  }

  // Finite values other than zero, of both signs: the ends of the range, subnormals, any bits,
  // short binary fractions (ties in decimal), and short decimals with their neighbours.
  static std::vector<Bits> samples(int rounds) {
    std::mt19937_64 random(precision);
    const auto any = [&] { return Bits(random()) << 64 | random(); };
    std::vector<Bits> all;
    const auto add = [&](Bits bits) {
      if (bits != 0 && bits < infinity) all.push_back(bits | (random() % 2 ? sign : 0));
    };
    for (Bits end : {Bits(1), Bits(2), smallest_normal - 1, smallest_normal, infinity - 1})
      add(end);
    const int decades = -lowest_bit * 3 / 10;
    for (int i = 0; i < rounds; ++i) {
      add(any() % infinity);
      add(any() % smallest_normal >> random() % precision);
      add(bits(Value(random() >> random() % 64) / Value(uint64_t(1) << random() % 40)));
      const int reach = i % 2 ? decades : 30;
      const std::string decimal = std::to_string(i % 3 ? random() % 2000 + 1 : 1) + "e" +
                                  std::to_string(int(random() % (2 * reach)) - reach);
      for (int step : {-1, 0, 1}) add(rounded(decimal, MPFR_RNDN) + step);
    }
    return all;
  }
};

struct Single : Format<float, uint32_t, 24, 9> {
  static constexpr auto generate = cvtas_s_to_a;
  static constexpr auto read = cvtas_a_to_s;
  static constexpr auto to_field = cvt_ieee_s_to_text_ex;
  static constexpr auto from_field = cvt_text_to_ieee_s_ex;
};

struct Double : Format<double, uint64_t, 53, 17> {
  static constexpr auto generate = cvtas_t_to_a;
  static constexpr auto read = cvtas_a_to_t;
  static constexpr auto to_field = cvt_ieee_t_to_text_ex;
  static constexpr auto from_field = cvt_text_to_ieee_t_ex;
};

struct Quad : Format<__float128, Bits, 113, 36> {
  static void generate(int ndig, int frac, cvt_options flags, char* buf, int* first, int* last,
                       Value value, int* dexp, int* value_class, int* status) {
    cvtas_x_to_a(value, ndig, frac, flags, buf, first, last, dexp, value_class, status);
  }
  static constexpr auto read = cvtas_a_to_x;
  static constexpr auto to_field = cvt_ieee_x_to_text_ex;
  static constexpr auto from_field = cvt_text_to_ieee_x_ex;
};

using Formats = testing::Types<Single, Double, Quad>;

}  // namespace oracle
