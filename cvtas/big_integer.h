// Unsigned integers of many words, on the stack, for the exact comparisons that settle a rounding.
// Each user names the most words it can need, and proves that bound where it names it.
#pragma once

#include <algorithm>
#include <compare>

#include "cvtas/words.h"

namespace tavrun::cvtas {

template <int capacity>
class BigInteger {
 public:
  explicit BigInteger(uint128 value) : size_(high_word(value) ? 2 : value != 0) {
    words_[0] = uint64_t(value);
    words_[1] = high_word(value);
  }

  bool is_zero() const { return size_ == 0; }

  void multiply_by(uint64_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const uint128 product = cvtas_mul_64(words_[i], factor) + carry;
      words_[i] = uint64_t(product);
      carry = high_word(product);
    }
    if (carry) words_[size_++] = carry;
  }

  void add(uint64_t term) {
    for (int i = 0; term != 0; ++i) {
      if (i == size_) words_[size_++] = 0;
      words_[i] += term;
      term = words_[i] < term;
    }
  }

  // Multiplies by 2^twos * 5^fives, leaving out a power that is negative.
  void multiply_by_powers(int twos, int fives) {
    for (; fives > 0; fives -= word_fives) {
      multiply_by(word_powers_of_five[std::min(fives, word_fives)]);
    }
    if (twos <= 0 || size_ == 0) return;
    multiply_by(uint64_t(1) << twos % word_bits);
    const int new_words = twos / word_bits;
    std::copy_backward(words_, words_ + size_, words_ + size_ + new_words);
    std::fill_n(words_, new_words, 0);
    size_ += new_words;
  }

  // Leaves the remainder by 2^bits, and returns the lowest word of the quotient.
  uint64_t split_at_bit(int bits) {
    const int whole = bits / word_bits, part = bits % word_bits;
    const auto word = [&](int i) { return i < size_ ? words_[i] : 0; };
    const uint64_t quotient =
        part ? word(whole) >> part | word(whole + 1) << (word_bits - part) : word(whole);
    if (whole < size_) {
      size_ = whole + 1;
      words_[whole] &= (uint64_t(1) << part) - 1;
    }
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
    return quotient;
  }

  std::strong_ordering operator<=>(const BigInteger& other) const {
    if (size_ != other.size_) return size_ <=> other.size_;
    int i = size_ - 1;
    while (i > 0 && words_[i] == other.words_[i]) --i;
    return i < 0 ? std::strong_ordering::equal : words_[i] <=> other.words_[i];
  }

 private:
  int size_;  // the top word is not zero
  uint64_t words_[std::max(capacity, 2)];
};

}  // namespace tavrun::cvtas
