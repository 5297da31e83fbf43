// Formatting of message texts. The arguments know their types, so no text can misread them.
#pragma once

#include <array>
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <span>

namespace tavrun {

struct MessageArgument {
  MessageArgument() = default;
  template <std::integral Integer>
  MessageArgument(Integer value) : number(int64_t(value)) {}
  MessageArgument(const char* value) : is_text(true), text(value) {}

  bool is_text = false;
  int64_t number = 0;
  const char* text = nullptr;
};

using MessageArguments = std::span<const MessageArgument>;

// Formats `text` into `out`, cut to fit and ended by a NUL, and answers the length. A conversion
// whose argument is missing or of another type stays as it is written, and so does the whole text
// when there are no arguments. Surplus arguments are ignored.
size_t format_text(std::span<char> out, const char* text, MessageArguments arguments);

// Whether two texts hold the same conversions in the same order.
bool same_conversions(const char* a, const char* b);

// The arguments of a variadic call: at most `count`, read as the conversions of `text` describe.
class VariadicArguments {
 public:
  static constexpr int32_t most = 8;  // more than any message takes

  VariadicArguments(const char* text, int32_t count, va_list list);
  operator MessageArguments() const { return {values_.data(), size_t(count_)}; }

 private:
  std::array<MessageArgument, most> values_;
  int32_t count_ = 0;
};

}  // namespace tavrun
