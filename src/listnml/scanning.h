// The characters of an input record, as list-directed and namelist input look at them.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <string_view>

#include "core/bytes.h"
#include "core/text.h"
#include "units/records/buffer.h"

namespace tavrun {

// Makes the next record of an external unit current. A STREAM has none but what the buffer holds of
// it, and that is made to end between two values.
[[nodiscard]] Status read_record_of_values(lub& unit);

// The same for a statement's first record, unless a non-advancing READ has begun one.
[[nodiscard]] Status start_or_continue_values(lub& unit);

// Without branches: whether a number has a sign cannot be foreseen.
constexpr bool is_one_of(char c, auto... set) { return (int{c == set} | ...) != 0; }
constexpr bool is_sign(char c) { return is_one_of(c, '+', '-'); }
constexpr bool is_quote(char c) { return is_one_of(c, '\'', '"'); }
constexpr bool is_truth_letter(char c) { return is_one_of(to_upper(c), 'T', 'F'); }
constexpr bool is_exponent_letter(char c) { return is_one_of(to_upper(c), 'D', 'E', 'Q'); }

inline bool at_record_end(const lub& unit) { return unit.buf_cursor == unit.rec_limit; }

// The character `ahead` of the cursor; a blank beyond the end of the record.
inline char peek(const lub& unit, ptrdiff_t ahead = 0) {
  return ahead < unit.rec_limit - unit.buf_cursor ? unit.buf_cursor[ahead] : ' ';
}

bool take(lub& unit, auto wanted) {
  if (at_record_end(unit) || !wanted(*unit.buf_cursor)) return false;
  ++unit.buf_cursor;
  return true;
}

inline bool take(lub& unit, char wanted) {
  return take(unit, [wanted](char c) { return c == wanted; });
}

void pass_until(lub& unit, auto stop) {
  unit.buf_cursor = std::find_if(unit.buf_cursor, unit.rec_limit, stop);
}

inline std::string_view text_from(const char* start, const lub& unit) {
  return {start, unit.buf_cursor};
}

// Hands out the places of the characters that are not between `low` and `high`, and last the limit.
// It looks at sixteen at once, so that no branch depends on the length of a number or of the blanks
// before it. Those beyond the limit lie in the buffer or its slack.
template <char low, char high>
class OthersThan {
 public:
  OthersThan(char* text, const char* limit) : text_(text), limit_(limit), places_(look()) {}

  char* next() {
    while (places_ == 0) {
      text_ += step;
      places_ = look();
    }
    char* const place = text_ + std::countr_zero(places_);
    places_ &= places_ - 1;
    return place;
  }

 private:
  static constexpr ptrdiff_t step = sizeof(__m128i);
  static_assert(step <= buffer_slack);

  uint16_t look() const {
    const __m128i characters = load<__m128i>(text_);
    const __m128i others = _mm_or_si128(_mm_cmplt_epi8(characters, _mm_set1_epi8(low)),
                                        _mm_cmpgt_epi8(characters, _mm_set1_epi8(high)));
    return _mm_movemask_epi8(others) | 1 << std::min(limit_ - text_, step);
  }

  char* text_;
  const char* limit_;
  uint16_t places_;
};

using NonDigits = OthersThan<'0', '9'>;
using NonBlanks = OthersThan<' ', ' '>;

inline char* past_digits(const lub& unit) {
  return NonDigits(unit.buf_cursor, unit.rec_limit).next();
}

// Such as the payload of a NaN. Answers whether the record has one at the cursor.
inline bool pass_parenthesis(lub& unit) {
  if (!take(unit, '(')) return false;
  pass_until(unit, [](char c) { return c == ')'; });
  take(unit, ')');
  return true;
}

}  // namespace tavrun
