// Integers and bit patterns to text: the output of I, B, O and Z editing.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <span>

#include "convert/digits.h"
#include "convert/field.h"
#include "convert/radix.h"
#include "tavrun/convert_integer.h"

namespace tavrun {
namespace {

constexpr char digit_characters[] = "0123456789ABCDEF";

// Requires w > 0. The field is still untouched when the sign or the digits do not fit, and is then
// filled with asterisks. For -42 with w = 6 and m = 4 the count is 4, two columns are spare, and
// the result is " -0042". Zero with m = 0 has no digits and leaves blanks.
int decimal_to_text(uint64_t magnitude, bool negative, bool plus, int w, int m, char* dst) {
  return write_signed_decimal(dst, w, magnitude, std::max(decimal_length(magnitude), m), negative,
                              plus)
             ? CVT_TEXT_OK
             : overflow_field(dst, w);
}

[[gnu::flatten]] int signed_to_text(int64_t value, int w, int m, cvt_options opts, char* dst) {
  // A width of 0 succeeds before the other arguments are looked at, and writes nothing.
  if (w == 0) return CVT_TEXT_OK;
  if (w < 0 || m < 0) return CVT_TEXT_BAD_LENGTH;
  if (opts > CVT_OPT_PLUS) return CVT_TEXT_BAD_OPTIONS;
  // The magnitude is unsigned, so the most negative value has one too.
  return decimal_to_text(magnitude_of(value), value < 0, shows_plus(value, m, opts == CVT_OPT_PLUS),
                         w, m, dst);
}

// Fills the columns before the last `count`: zeros up to `m` digits in all, and blanks.
void pad_digits(char* dst, int w, int count, int m) {
  // Requires count and m to be at most w, or a length would be negative. With w = 8, count = 3 and
  // m = 5 this gives 3 blanks and 2 zeros.
  const int blanks = w - std::max(count, m);
  std::memset(dst, ' ', blanks);
  std::memset(dst + blanks, '0', w - count - blanks);
}

int unsigned_to_text(uint64_t value, int w, int radix, int m, char* dst) {
  if (w == 0) return CVT_TEXT_OK;
  if (w < 0 || m < 0) return CVT_TEXT_BAD_LENGTH;
  if (!is_radix(radix)) return CVT_TEXT_BAD_RADIX;
  if (radix == decimal_radix) return decimal_to_text(value, false, false, w, m, dst);
  int count = 0;
  // Writes digits from the right and stops at a full field; a value still left over then means
  // overflow, and the asterisks replace the digits.
  for (; value != 0 && count < w; value /= radix) {
    dst[w - ++count] = digit_characters[value % radix];
  }
  if (value != 0 || m > w) return overflow_field(dst, w);
  pad_digits(dst, w, count, m);
  return CVT_TEXT_OK;
}

// The last byte is the most significant. The bytes 34 01 00 (hex) lose their last one and give 8 +
// 1 = 9 bits.
size_t significant_bits(std::span<const uint8_t> item) {
  while (!item.empty() && item.back() == 0) item = item.first(item.size() - 1);
  return item.empty() ? 0 : (item.size() - 1) * CHAR_BIT + std::bit_width(item.back());
}

// An octal digit may straddle two bytes, or reach past the last.
unsigned digit_at(std::span<const uint8_t> item, size_t position, int digit_bits) {
  const size_t byte = position / CHAR_BIT;
  // For the bytes 80 01 (hex) the octal digit at position 6 is 0x0180 >> 6 & 7 = 6, with bits from
  // both.
  const unsigned next = byte + 1 < item.size() ? item[byte + 1] : 0;
  return (next << CHAR_BIT | item[byte]) >> position % CHAR_BIT & ((1u << digit_bits) - 1);
}

int data_to_text(const void* data, int w, int nbytes, int radix, int m, char* dst) {
  if (w == 0) return CVT_TEXT_OK;
  if (w < 0 || m < 0 || nbytes < 1) return CVT_TEXT_BAD_LENGTH;
  if (!is_radix(radix)) return CVT_TEXT_BAD_RADIX;
  const int digit_bits = bits_per_digit(radix);
  // Must precede the division by digit_bits below.
  if (digit_bits == 0) return CVT_TEXT_FIELD_OVERFLOW;

  const std::span item(static_cast<const uint8_t*>(data), nbytes);
  // Rounds up, so 9 bits take 3 octal digits. The count stays a size_t until it is known to fit w.
  const size_t count = (significant_bits(item) + digit_bits - 1) / digit_bits;
  if (count > size_t(w)) return overflow_field(dst, w);
  for (size_t i = 0; i < count; ++i) {
    dst[w - 1 - i] = digit_characters[digit_at(item, i * digit_bits, digit_bits)];
  }
  // An m beyond the field is cut to w here and fills it with zeros, whereas unsigned_to_text()
  // reports an overflow.
  pad_digits(dst, w, int(count), std::min(m, w));
  return CVT_TEXT_OK;
}

}  // namespace
}  // namespace tavrun

// Widening keeps the sign, so both sizes share one routine.
int cvt_integer_to_text(int32_t value, int w, int m, cvt_options opts, char* dst) {
  return tavrun::signed_to_text(value, w, m, opts, dst);
}

int cvt_integer64_to_text(int64_t value, int w, int m, cvt_options opts, char* dst) {
  return tavrun::signed_to_text(value, w, m, opts, dst);
}

// Widening adds zero bits only, so the digits are those of the 32-bit value.
int cvt_unsigned_to_text(uint32_t value, int w, int radix, int m, char* dst) {
  return tavrun::unsigned_to_text(value, w, radix, m, dst);
}

int cvt_unsigned64_to_text(uint64_t value, int w, int radix, int m, char* dst) {
  return tavrun::unsigned_to_text(value, w, radix, m, dst);
}

// The item's size comes from nbytes alone, so this entry and the next do the same.
int cvt_data_to_text(const void* data, int w, int nbytes, int radix, int m, char* dst) {
  return tavrun::data_to_text(data, w, nbytes, radix, m, dst);
}

int cvt_data64_to_text(const void* data, int w, int nbytes, int radix, int m, char* dst) {
  return tavrun::data_to_text(data, w, nbytes, radix, m, dst);
}
