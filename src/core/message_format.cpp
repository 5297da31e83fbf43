/*
 * Expands printf-like message texts with typed arguments. A text is walked conversion by
 * conversion, and each is printed on its own if the next argument suits it, else copied as
 * written. The same scanner compares two texts and tells the variadic reader which types to fetch,
 * so all three agree on where a conversion begins and ends.
 */
#include "core/message_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text_buffer.h"

namespace tavrun {
namespace {

// One printf conversion from its '%' to its letter; empty at the end of the text.
struct Conversion {
  // Points into the scanned text, which must outlive it.
  std::string_view written;

  const char* end() const { return written.data() + written.size(); }
  bool is_percent_sign() const { return written == "%%"; }
  bool takes_text() const { return written.ends_with('s'); }
  bool takes_precision() const { return written.find('*') != written.npos; }
  bool takes_long() const { return written.find('l') != written.npos; }
};

Conversion next_conversion(const char* text) {
  const char* start = strchrnul(text, '%');
  if (*start == '\0') return {{start, start}};
  // Only digits, '.', '*' and 'l' may precede the letter; another character, such as a '-' flag,
  // would itself be taken for the letter.
  const char* letter = start + 1 + std::strspn(start + 1, "0123456789.*l");
  return {{start, *letter == '\0' ? letter : letter + 1}};
}

Conversion next_with_argument(const char* text) {
  Conversion conversion = next_conversion(text);
  while (conversion.is_percent_sign()) conversion = next_conversion(conversion.end());
  return conversion;
}

// Whether `arguments` begins with what the conversion takes.
bool suits(Conversion conversion, MessageArguments arguments) {
  if (conversion.takes_precision())
    return arguments.size() >= 2 && !arguments[0].is_text && arguments[1].is_text;
  return !arguments.empty() && arguments[0].is_text == conversion.takes_text();
}

void convert(TextBuffer& out, Conversion conversion, MessageArguments arguments) {
  // The conversion is a slice of the text, so printing it alone needs a copy with its own NUL. One
  // longer than "%16.16lx" does not fit.
  char format[sizeof "%16.16lx"];
  TextBuffer(format).append(conversion.written);
  const MessageArgument& first = arguments[0];
  if (conversion.takes_precision()) return out.print(format, int(first.number), arguments[1].text);
  if (conversion.takes_text()) return out.print(format, first.text);
  if (conversion.takes_long()) return out.print(format, first.number);
  out.print(format, int(first.number));
}

void append_formatted(TextBuffer& out, const char* text, MessageArguments arguments) {
  while (*text != '\0') {
    const Conversion conversion = next_conversion(text);
    out.append({text, conversion.written.data()});
    text = conversion.end();
    if (conversion.is_percent_sign()) {
      out.append("%");
      continue;
    }
    if (!conversion.written.empty() && suits(conversion, arguments)) {
      convert(out, conversion, arguments);
    } else {
      out.append(conversion.written);
    }
    // An argument is used up even when it did not suit, so later conversions keep their places:
    // "%d of %s" with the texts "a" and "b" gives "%d of b".
    const size_t taken = conversion.takes_precision() ? 2 : 1;
    arguments = arguments.subspan(std::min(taken, arguments.size()));
  }
}

}  // namespace

size_t format_text(std::span<char> out, const char* text, MessageArguments arguments) {
  if (out.empty()) return 0;
  TextBuffer buffer(out);
  if (arguments.empty()) {
    // Here "%%" stays two signs; with arguments it becomes one.
    buffer.append(text);
  } else {
    append_formatted(buffer, text, arguments);
  }
  return buffer.length();
}

bool same_conversions(const char* a, const char* b) {
  for (;;) {
    const Conversion in_a = next_with_argument(a);
    const Conversion in_b = next_with_argument(b);
    // Compares the spelling, so "%d" differs from "%ld" and from "%5d"; "%%" takes no argument and
    // is skipped.
    if (in_a.written != in_b.written) return false;
    if (in_a.written.empty()) return true;
    a = in_a.end();
    b = in_b.end();
  }
}

VariadicArguments::VariadicArguments(const char* text, int32_t count, va_list list) {
  count = std::min(count, most);
  for (Conversion next = next_with_argument(text); !next.written.empty();
       next = next_with_argument(next.end())) {
    // The precision comes before its text: "%.*s %ld" reads an int, a pointer and a long. If
    // `count` ends after the precision, the text is not read, and suits() later rejects the lone
    // number.
    if (next.takes_precision() && count_ < count) values_[count_++] = va_arg(list, int);
    if (count_ >= count) break;
    if (next.takes_text()) {
      values_[count_++] = va_arg(list, const char*);
    } else {
      // Only the chosen va_arg runs, so the list advances by one argument of the type passed.
      values_[count_++] = next.takes_long() ? va_arg(list, long) : va_arg(list, int);
    }
  }
}

}  // namespace tavrun
