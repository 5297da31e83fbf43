// Reads the part of the C++ mangling that names a routine: nested names, source names, the names
// of constructors, destructors and operators, local names and the extent of template arguments.
// Anything else leaves the symbol as it is, which is always correct if not always easy to read.
#include "platform/routine_name.h"

#include <optional>

namespace tavrun {
namespace {

class Reader {
 public:
  Reader(std::string_view symbol, TextBuffer& out) : rest_(symbol), out_(out) {}

  // <encoding> as far as its name goes.
  bool name() {
    if (take('Z')) return local_name();
    if (peek('N')) return nested_name();
    if (take("St")) out_.append("std::");
    return component() && (!peek('I') || template_arguments());
  }

 private:
  bool peek(char c) const { return !rest_.empty() && rest_[0] == c; }
  bool take(char c) { return peek(c) && (rest_.remove_prefix(1), true); }
  bool take(std::string_view prefix) {
    return rest_.starts_with(prefix) && (rest_.remove_prefix(prefix.size()), true);
  }

  std::optional<size_t> number() {
    size_t value = 0, digits = 0;
    while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9')
      value = value * 10 + (rest_[digits++] - '0');
    if (digits == 0) return std::nullopt;
    rest_.remove_prefix(digits);
    return value;
  }

  // <source-name>: a length and an identifier.
  bool source_name() {
    const std::optional<size_t> length = number();
    if (!length || *length > rest_.size()) return false;
    const std::string_view identifier = rest_.substr(0, *length);
    rest_.remove_prefix(*length);
    last_ = identifier;
    out_.append(identifier.starts_with("_GLOBAL__N") ? "(anonymous namespace)" : identifier);
    return true;
  }

  // <unqualified-name>, behind the class whose constructor or destructor it may name.
  bool component() {
    if (peek('C') || peek('D')) {
      const bool destructor = rest_[0] == 'D';
      if (rest_.size() < 2 || rest_[1] < '0' || rest_[1] > '5') return false;
      rest_.remove_prefix(2);
      if (destructor) out_.append("~");
      out_.append(last_);
      return true;
    }
    if (!rest_.empty() && rest_[0] >= 'a' && rest_[0] <= 'z') {
      if (rest_.size() < 2) return false;
      out_.append("operator");
      out_.append(rest_.substr(0, 2));
      rest_.remove_prefix(2);
      return true;
    }
    return source_name();
  }

  // N [<CV-qualifiers>] [<ref-qualifier>] <prefix> <unqualified-name> E
  bool nested_name() {
    take('N');
    while (take('r') || take('V') || take('K')) {
    }
    if (!take('R')) take('O');
    if (take("St")) out_.append("std::");
    for (bool first = true; !take('E'); first = false) {
      if (rest_.empty()) return false;
      if (peek('I')) {
        if (!template_arguments()) return false;
        continue;
      }
      if (!first) out_.append("::");
      if (!component()) return false;
    }
    return true;
  }

  // Z <function encoding> E <entity>: shown as the function that holds it.
  bool local_name() { return name(); }

  // I ... E, skipped by nesting, with source names stepped over whole.
  bool template_arguments() {
    out_.append("<...>");
    int depth = 0;
    do {
      if (rest_.empty()) return false;
      const char c = rest_[0];
      if (c >= '1' && c <= '9') {
        const std::optional<size_t> length = number();
        if (!length || *length > rest_.size()) return false;
        rest_.remove_prefix(*length);
        continue;
      }
      rest_.remove_prefix(1);
      if ((c == 'S' || c == 'T') && !skip_reference()) return false;
      if (c == 'U' && take('l')) ++depth;  // a lambda's signature
      if (c == 'I' || c == 'N' || c == 'L' || c == 'X' || c == 'J' || c == 'F' || c == 'Z') ++depth;
      if (c == 'E') --depth;
    } while (depth > 0);
    return true;
  }

  // What follows the S of a substitution or the T of a template parameter.
  bool skip_reference() {
    if (!rest_.empty() && rest_[0] >= 'a' && rest_[0] <= 'z') return rest_.remove_prefix(1), true;
    while (!rest_.empty() &&
           ((rest_[0] >= '0' && rest_[0] <= '9') || (rest_[0] >= 'A' && rest_[0] <= 'Z')))
      rest_.remove_prefix(1);
    return take('_');
  }

  std::string_view rest_;
  TextBuffer& out_;
  std::string_view last_;
};

}  // namespace

void append_routine_name(TextBuffer& out, std::string_view symbol) {
  if (symbol.starts_with("_Z")) {
    const size_t before = out.length();
    if (Reader(symbol.substr(2), out).name()) return;
    out.cut(before);
  }
  out.append(symbol);
}

}  // namespace tavrun
