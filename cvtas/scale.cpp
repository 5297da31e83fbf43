// Scaling of two-word significands, and the exact comparison that settles a doubtful product.
#include "cvtas/scale.h"

#include <compare>

namespace tavrun::cvtas {
namespace {

// Room for two words times any power of five in the tables, and a word to shift into.
class BigInteger {
 public:
  explicit BigInteger(uint128 value) : size_(high_word(value) ? 2 : 1) {
    words_[0] = uint64_t(value);
    words_[1] = high_word(value);
  }

  // Multiplies by 2^twos * 5^fives, leaving out a power that is negative.
  void multiply_by_powers(int twos, int fives) {
    for (; fives > 0; fives -= word_fives) {
      multiply_by(word_powers_of_five[std::min(fives, word_fives)]);
    }
    if (twos <= 0) return;
    multiply_by(uint64_t(1) << twos % word_bits);
    const int new_words = twos / word_bits;
    std::copy_backward(words_, words_ + size_, words_ + size_ + new_words);
    std::fill_n(words_, new_words, 0);
    size_ += new_words;
  }

  std::strong_ordering operator<=>(const BigInteger& other) const {
    if (size_ != other.size_) return size_ <=> other.size_;
    int i = size_ - 1;
    while (i > 0 && words_[i] == other.words_[i]) --i;
    return words_[i] <=> other.words_[i];
  }

 private:
  void multiply_by(uint64_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const uint128 product = cvtas_mul_64(words_[i], factor) + carry;
      words_[i] = uint64_t(product);
      carry = high_word(product);
    }
    if (carry) words_[size_++] = carry;
  }

  int size_;  // the top word is not zero
  uint64_t words_[2 + max_coarse_power / word_fives + 2];
};

}  // namespace

// Each factor goes to the side where its exponent is positive. The sides come out nearly equal, so
// the one that takes the fives bounds both.
Truncated<uint128> settle(Magnitude<uint128> magnitude, int tens, uint128 candidate) {
  const int twos = magnitude.exponent - bits_in<uint128> + tens;
  BigInteger product(magnitude.significand);
  BigInteger integer(candidate);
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
