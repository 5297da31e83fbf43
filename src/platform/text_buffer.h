// Text built piece by piece in a buffer of fixed size. What does not fit is cut.
//
// print() takes the printf conversions that the library's texts use (d, i, u, x, X, c, s and %,
// with flags '-' and '0', a width, a precision, either of them '*', and the lengths h, l, ll and
// z). It formats by itself, so that a signal handler may call it: it neither allocates nor locks.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

namespace tavrun {

class TextBuffer {
 public:
  // Goes on behind the first `length` characters of `room`, which must leave a byte for the NUL.
  explicit TextBuffer(std::span<char> room, size_t length = 0) : room_(room), length_(length) {
    room_[length_] = '\0';
  }

  size_t length() const { return length_; }

  // True when nothing more fits, so that what was added last may have been cut.
  bool is_full() const { return free_room() == 0; }

  // Keeps up to `count` bytes of the room from what is added next, for a text that must fit
  // behind it. Answers how many it keeps, which give_back() takes.
  size_t hold_back(size_t count) {
    count = std::min(count, free_room());
    held_ += count;
    return count;
  }
  void give_back(size_t count) { held_ -= count; }

  // Takes back what came after the first `length` characters.
  void cut(size_t length) {
    length_ = std::min(length, length_);
    room_[length_] = '\0';
  }

  void append(std::string_view text) {
    const size_t fitting = std::min(text.size(), free_room());
    std::copy_n(text.data(), fitting, &room_[length_]);
    advance(fitting);
  }

  [[gnu::format(printf, 2, 3)]] void print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    print_list(format, arguments);
    va_end(arguments);
  }

  void print_list(const char* format, va_list arguments) {
    while (*format != '\0') {
      const char* percent = strchrnul(format, '%');
      append({format, percent});
      if (*percent == '\0') return;
      format = convert(percent + 1, arguments);
    }
  }

 private:
  struct Spec {
    bool left = false, zeros = false;
    int width = 0, precision = -1;
    int size = 0;  // the number of 'l' or 'z', which are all 64 bits wide here
  };

  size_t free_room() const { return room_.size() - 1 - length_ - held_; }

  void advance(size_t count) {
    length_ += count;
    room_[length_] = '\0';
  }

  static int number(const char*& at, va_list arguments) {
    if (*at == '*') return ++at, va_arg(arguments, int);
    int value = 0;
    while (*at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
    return value;
  }

  void pad(size_t count, char with) {
    while (count-- > 0 && free_room() > 0) append({&with, 1});
  }

  void put_field(const Spec& spec, std::string_view text, std::string_view sign = {}) {
    const size_t used = text.size() + sign.size();
    const size_t padding = spec.width > 0 && size_t(spec.width) > used ? spec.width - used : 0;
    if (!spec.left && !spec.zeros) pad(padding, ' ');
    append(sign);
    if (!spec.left && spec.zeros) pad(padding, '0');
    append(text);
    if (spec.left) pad(padding, ' ');
  }

  void put_integer(Spec spec, uint64_t magnitude, bool negative, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[64];
    char* start = std::end(text);
    for (; magnitude != 0; magnitude /= base) *--start = digits[magnitude % base];
    const int wanted = spec.precision < 0 ? 1 : std::min(spec.precision, int(sizeof text) - 24);
    while (std::end(text) - start < wanted) *--start = '0';
    if (spec.precision >= 0) spec.zeros = false;
    put_field(spec, {start, std::end(text)}, negative ? "-" : "");
  }

  const char* convert(const char* at, va_list arguments) {
    Spec spec;
    for (;; ++at) {
      if (*at == '-')
        spec.left = true;
      else if (*at == '0')
        spec.zeros = true;
      else
        break;
    }
    spec.width = number(at, arguments);
    if (spec.width < 0) spec.left = true, spec.width = -spec.width;
    if (*at == '.') spec.precision = std::max(number(++at, arguments), 0);
    while (*at == 'l' || *at == 'z' || *at == 'h') spec.size += *at++ != 'h';
    const bool wide = spec.size > 0;
    switch (*at) {
      case 'd':
      case 'i': {
        const int64_t value = wide ? va_arg(arguments, int64_t) : va_arg(arguments, int);
        put_integer(spec, value < 0 ? 0 - uint64_t(value) : uint64_t(value), value < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const uint64_t value = wide ? va_arg(arguments, uint64_t) : va_arg(arguments, unsigned);
        put_integer(spec, value, false, *at == 'u' ? 10 : 16, *at == 'X');
        break;
      }
      case 'c': {
        const char c = char(va_arg(arguments, int));
        put_field(spec, {&c, 1});
        break;
      }
      case 's': {
        const char* text = va_arg(arguments, const char*);
        if (!text) text = "(null)";
        const size_t most = spec.precision < 0 ? SIZE_MAX : size_t(spec.precision);
        put_field(spec, {text, strnlen(text, most)});
        break;
      }
      case '%': append("%"); break;
      case '\0': return at;
      default: append("%"), append({at, 1});
    }
    return at + 1;
  }

  std::span<char> room_;
  size_t length_;
  size_t held_ = 0;
};

}  // namespace tavrun
