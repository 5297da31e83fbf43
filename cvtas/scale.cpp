// Scaling of two-word significands, and the exact comparison that settles a doubtful product.
#include "cvtas/scale.h"

#include "cvtas/big_integer.h"

namespace tavrun::cvtas {
// Each factor goes to the side where its exponent is positive. The sides come out nearly equal, so
// the one that takes the fives bounds both: two words times any power of five in the tables, and a
// word to shift into.
Truncated<uint128> settle(Magnitude<uint128> magnitude, int tens, uint128 candidate) {
  using Integer = BigInteger<2 + max_coarse_power / word_fives + 2>;
  const int twos = magnitude.exponent - bits_in<uint128> + tens;
  Integer product(magnitude.significand);
  Integer integer(candidate);
  product.multiply_by_powers(twos, tens);
  integer.multiply_by_powers(-twos, -tens);
  const std::strong_ordering order = product <=> integer;
  return {candidate - std::is_lt(order), std::is_neq(order)};
}

// The significand takes the exact fine power first, so that the coarse one is the only error, and
// it stays in the four low words of the seven.
Truncated<uint128> scale(Magnitude<uint128> magnitude, int tens) {
  const unsigned from_first = tens - min_coarse_power;
  const int fine = int(from_first % coarse_step);
  const int integer_bits =
      magnitude.exponent + binary_exponent(fine) + binary_exponent(tens - fine);
  if (integer_bits <= 0) return {0, true};

  const Words<4> exact = multiply(split_words(magnitude.significand), fine_power(fine));
  const Words<7> product = multiply(exact, coarse_powers[from_first / coarse_step]);
  const uint128 high = join_words(product[6], product[5]);
  const uint128 floor = high >> (bits_in<uint128> - integer_bits);
  if (high << integer_bits | product[4]) return {floor, true};
  return settle(magnitude, tens, floor);
}

}  // namespace tavrun::cvtas
