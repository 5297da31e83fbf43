// Text to integers and bit patterns: the input of I, B, O and Z editing.
#include <algorithm>
#include <climits>
#include <limits>
#include <span>
#include <string_view>

#include "convert/digits.h"
#include "convert/radix.h"
#include "platform/ascii.h"
#include "platform/unaligned.h"
#include "tavrun/convert_integer.h"
#include "tavrun/cvtas.h"

namespace tavrun {
namespace {

// Signed decimal input tries read_plain_decimal() first and leaves what that declines to
// any_text_to_signed(), which, like unsigned input, accumulates from the left in read_magnitude().
// Bit patterns, which may be longer than 64 bits, are assembled from the right in read_bits().
// Both directions ask digit_value() what a character counts as under the options. A bad character
// leaves the result zero, while a bit pattern that overflows keeps the low bytes already stored.
constexpr cvt_options character_options = CVT_OPT_TABS_IGNORED | CVT_OPT_BLANKS_IGNORED |
                                          CVT_OPT_UNDERSCORE_IGNORED | CVT_OPT_BLANKS_ZERO;

// An overflow is reported whether or not the option asks for it.
constexpr bool are_integer_options(cvt_options opts) {
  return (opts & ~(character_options | CVT_OPT_REPORT_OVERFLOW)) == 0;
}

// The largest magnitudes of 64-bit input; a signed number reaches one further below zero.
constexpr uint64_t cvt_int64_max = std::numeric_limits<int64_t>::max();
constexpr uint64_t cvt_uint64_max = std::numeric_limits<uint64_t>::max();

// The largest magnitude that an integer of the type holds.
template <typename Integer>
constexpr uint64_t largest = sizeof(Integer) < sizeof(uint64_t)
                                 ? std::numeric_limits<Integer>::max()
                             : std::is_signed_v<Integer> ? cvt_int64_max
                                                         : cvt_uint64_max;

constexpr int skipped = -1;
// This lets the one test `digit >= radix` turn away both characters that are no digit and digits
// too large for the radix. `skipped` is negative and would pass it, so it has to be tested first.
static_assert(not_a_digit >= max_radix);

// What a character stands for among digits: its value, `skipped` or `not_a_digit`.
int digit_value(char c, cvt_options opts) {
  if (const int digit = hex_digit_value(c); digit != not_a_digit) return digit;
  // Zero wins where both blank options are set: "1 2" then reads as 102, not 12.
  if (c == ' ' && (opts & CVT_OPT_BLANKS_ZERO)) return 0;
  if (c == ' ' && (opts & CVT_OPT_BLANKS_IGNORED)) return skipped;
  if (c == '\t' && (opts & CVT_OPT_TABS_IGNORED)) return skipped;
  if (c == '_' && (opts & CVT_OPT_UNDERSCORE_IGNORED)) return skipped;
  return not_a_digit;
}

// Blanks in front go whatever the options, tabs only when they are ignored anyway. What follows
// the first other character is left to digit_value().
std::string_view after_leading_space(std::string_view text, cvt_options opts) {
  while (!text.empty() && (text[0] == ' ' || (text[0] == '\t' && (opts & CVT_OPT_TABS_IGNORED)))) {
    text.remove_prefix(1);
  }
  return text;
}

// Sets `magnitude` only when the text is a number no greater than `limit`.
int read_magnitude(std::string_view text, int radix, cvt_options opts, uint64_t limit,
                   uint64_t& magnitude) {
  uint64_t value = 0;
  for (const char c : after_leading_space(text, opts)) {
    const int digit = digit_value(c, opts);
    if (digit == skipped) continue;
    if (digit >= radix) return CVT_TEXT_BAD_CHARACTER;
    // Overflowing 64 bits ends the scan at once, so a bad character further on is not reported.
    if (__builtin_mul_overflow(value, unsigned(radix), &value) ||
        __builtin_add_overflow(value, unsigned(digit), &value)) {
      return CVT_TEXT_OVERFLOW;
    }
  }
  // `value` never shrinks as digits are added, so one comparison after the loop is enough for the
  // narrower types. Empty text gets here with 0.
  if (value > limit) return CVT_TEXT_OVERFLOW;
  magnitude = value;
  return CVT_TEXT_OK;
}

template <typename Unsigned>
int text_to_unsigned(const char* text, int len, int radix, cvt_options opts, Unsigned* out) {
  store(out, Unsigned{0});
  if (len < 0) return CVT_TEXT_BAD_LENGTH;
  if (!are_integer_options(opts)) return CVT_TEXT_BAD_OPTIONS;
  if (!is_radix(radix)) return CVT_TEXT_BAD_RADIX;
  uint64_t value = 0;
  // `value` stays 0 unless this succeeds, so a failure stores zero again. A sign counts as a bad
  // character here.
  const int status = read_magnitude({text, size_t(len)}, radix, opts, largest<Unsigned>, value);
  store(out, Unsigned(value));
  return status;
}

template <typename Signed>
[[gnu::noinline]] int any_text_to_signed(const char* text, int len, cvt_options opts, Signed* out) {
  store(out, Signed{0});
  if (len < 0) return CVT_TEXT_BAD_LENGTH;
  if (!are_integer_options(opts)) return CVT_TEXT_BAD_OPTIONS;
  std::string_view field = after_leading_space({text, size_t(len)}, opts);
  const bool negative = field.starts_with('-');
  if (negative || field.starts_with('+')) field.remove_prefix(1);
  // For 32 bits this is 2147483647, or 2147483648 after a minus sign. The negation below is done
  // unsigned, where that last magnitude does not overflow, and narrowing it gives -2147483648.
  const uint64_t limit = largest<Signed> + negative;
  uint64_t magnitude = 0;
  // Leading space is skipped a second time here, so blanks may stand between sign and digits: "-
  // 5" is -5. A sign alone gives 0.
  const int status = read_magnitude(field, decimal_radix, opts, limit, magnitude);
  store(out, Signed(negative ? -magnitude : magnitude));
  return status;
}

template <typename Signed>
[[gnu::flatten]] int text_to_signed(const char* text, int len, cvt_options opts, Signed* out) {
  // Dropping these blanks changes no result, since the general route skips them too, but it can
  // bring a long right-justified field down to the short limit.
  for (; len > short_field_limit && *text == ' '; --len) ++text;
  int64_t value;
  // `value` is set only if read_plain_decimal() succeeds, so the order of these tests matters. A
  // number changed by narrowing, such as 3000000000 for 32 bits, goes on to the general route,
  // which reports the overflow.
  if (are_integer_options(opts) && read_plain_decimal(text, len, value) && value == Signed(value)) {
    store(out, Signed(value));
    return CVT_TEXT_OK;
  }
  return any_text_to_signed(text, len, opts, out);
}

// Fills an item of zeros from its low end, reading the digits from right to left.
int read_bits(std::string_view text, int radix, cvt_options opts, std::span<uint8_t> item) {
  const int digit_bits = bits_per_digit(radix);
  size_t next_byte = 0;
  const auto append = [&](uint8_t byte) {
    // Once the item is full only zero bytes are accepted, so surplus leading zeros are no
    // overflow.
    if (next_byte == item.size()) return byte == 0;
    item[next_byte++] = byte;
    return true;
  };
  unsigned held = 0;
  int held_bits = 0;
  for (; !text.empty(); text.remove_suffix(1)) {
    const int digit = digit_value(text.back(), opts);
    if (digit == skipped) continue;
    if (digit >= radix) return CVT_TEXT_BAD_CHARACTER;
    // Octal 377 gathers 7, then 63, then 255 in 9 bits: the byte 255 is stored and one zero bit
    // stays held. With 777 that bit is 1, which overflows an item of one byte.
    held |= digit << held_bits;
    held_bits += digit_bits;
    if (held_bits < CHAR_BIT) continue;
    if (!append(uint8_t(held))) return CVT_TEXT_OVERFLOW;
    held >>= CHAR_BIT;
    held_bits -= CHAR_BIT;
  }
  // Flushes an unfinished byte. With no bits held this appends a zero, which even a full item
  // accepts.
  return append(uint8_t(held)) ? CVT_TEXT_OK : CVT_TEXT_OVERFLOW;
}

int text_to_data(const char* text, int len, int nbytes, int radix, cvt_options opts, void* dst) {
  // This comes first because the span needs a valid size; every later return finds the item
  // already zeroed.
  if (nbytes < 0) return CVT_TEXT_BAD_LENGTH;
  const std::span item(static_cast<uint8_t*>(dst), nbytes);
  std::fill(item.begin(), item.end(), 0);
  if (len == 0) return CVT_TEXT_OK;
  if (len < 0) return CVT_TEXT_BAD_LENGTH;
  if (opts > character_options) return CVT_TEXT_BAD_OPTIONS;
  // Only radixes 2, 8 and 16 have whole bits per digit, so decimal is refused here although
  // text_to_unsigned() takes it.
  if (bits_per_digit(radix) == 0) return CVT_TEXT_BAD_RADIX;

  const std::string_view field(text, len);
  if (after_leading_space(field, opts).empty()) return CVT_TEXT_OK;
  const int status = read_bits(field, radix, opts, item);
  // Digits to the right of the bad character may already have been stored, so the item is cleared
  // again.
  if (status == CVT_TEXT_BAD_CHARACTER) std::fill(item.begin(), item.end(), 0);
  return status;
}

}  // namespace
}  // namespace tavrun

int cvt_text_to_integer(const char* text, int len, cvt_options opts, int32_t* out) {
  return tavrun::text_to_signed(text, len, opts, out);
}

int cvt_text_to_integer64(const char* text, int len, cvt_options opts, int64_t* out) {
  return tavrun::text_to_signed(text, len, opts, out);
}

int cvt_text_to_unsigned(const char* text, int len, int radix, cvt_options opts, uint32_t* out) {
  return tavrun::text_to_unsigned(text, len, radix, opts, out);
}

int cvt_text_to_unsigned64(const char* text, int len, int radix, cvt_options opts, uint64_t* out) {
  return tavrun::text_to_unsigned(text, len, radix, opts, out);
}

int cvt_text_to_data(const char* text, int len, int nbytes, int radix, cvt_options opts,
                     void* dst) {
  return tavrun::text_to_data(text, len, nbytes, radix, opts, dst);
}

int cvt_text_to_data64(const char* text, int len, int nbytes, int radix, cvt_options opts,
                       void* dst) {
  return tavrun::text_to_data(text, len, nbytes, radix, opts, dst);
}
