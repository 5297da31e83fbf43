// Text built piece by piece in a buffer of fixed size. What does not fit is cut.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

  void append(std::string_view text) {
    const size_t fitting = std::min(text.size(), free_room());
    std::copy_n(text.data(), fitting, &room_[length_]);
    advance(fitting);
  }

  [[gnu::format(printf, 2, 3)]] void print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(&room_[length_], free_room() + 1, format, arguments);
    va_end(arguments);
    advance(std::min<size_t>(std::max(wanted, 0), free_room()));
  }

 private:
  size_t free_room() const { return room_.size() - 1 - length_; }

  void advance(size_t count) {
    length_ += count;
    room_[length_] = '\0';
  }

  std::span<char> room_;
  size_t length_;
};

}  // namespace tavrun
