// What the fuzz targets share. The first line of an input is a string of choices, which select
// flags, modes and variables; the rest is the text or the file that the library gets to see.
//
// The inputs under inputs/ depend on the order and the range of the choices: add new ones last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fortran.h"

// Answers 0, or ends the process if the library has a fault. An input may ask to be run twice, with
// BUFFERED='YES' and 'NO'; all results, variables and files must then come out the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace fuzz {

using namespace fortran;

inline constexpr int32_t unit = 10;

void require(bool holds, const char* promise);

class Input {
 public:
  Input(const uint8_t* bytes, size_t size);

  // A number below `count`, which is at most 256. It is 0 once the choices are used up.
  size_t below(size_t count);
  bool one_in(size_t count) { return below(count) == count - 1; }
  bool has_choices() const { return !choices_.empty(); }

  template <typename T, size_t count>
  T one_of(const T (&values)[count]) {
    return values[below(count)];
  }

  std::string_view take_line();

  // What is left, perhaps with one piece repeated until it outgrows the library's buffers.
  std::string take_rest();

 private:
  std::string_view rest_, choices_;
};

// Each target defines it.
void run(Input& input);

// Storage in heap blocks of the exact size, so that a sanitizer sees any access outside a variable.
class Variables {
 public:
  // New variables are filled with the bytes of `values`, round and round.
  explicit Variables(std::string_view values = "") : values_(values.empty() ? "x" : values) {}
  Variables(const Variables&) = delete;
  Variables& operator=(const Variables&) = delete;
  ~Variables();

  char* allocate(size_t size);
  std::string contents() const;  // of all the variables, in their order
  std::string_view copy_of(std::string_view text);
  Item characters(size_t length) { return std::string_view(allocate(length), length); }

  // A scalar, an array or a section of any type.
  Item any(Input& input);

  // `text` as one record, or cut into the elements of an array.
  Item internal_file(Input& input, std::string text);

 private:
  std::string_view values_;
  size_t next_value_ = 0;
  std::vector<std::string_view> blocks_;
};

// IOSTAT= and any of the options that a program can be compiled with.
for_io_stmt_flags any_flags(Input& input);

// A formatted statement that may have IOMSG= and changeable modes.
Statement any_statement(Input& input, Variables& variables, int32_t number,
                        for_io_stmt_flags flags);

// Gives `keyword` one of `words`, or leaves it out.
void maybe_add(Input& input, Keys& keys, int keyword, std::initializer_list<const char*> words);

// BUFFERED='YES' or 'NO' in the two runs of an input that asks to be run twice.
Keys& add_buffering(Input& input, Keys& keys);

// Specifiers of OPEN: sizes for any unit, and those with record type and modes for a text file.
Keys any_sizes(Input& input);
Keys any_text_file(Input& input);

// `unit`, connected to a file that holds `bytes` unless OPEN refuses the specifiers. In the end it
// must close, and a file that was only read must be as it was.
class Connection {
 public:
  Connection(std::string_view bytes, Keys keys, for_io_stmt_flags flags);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  explicit operator bool() const { return is_open_; }
  void allow_changes() { may_change_ = true; }
  void must_hold(std::string bytes) { expected_ = std::move(bytes), may_change_ = true; }

 private:
  std::string_view bytes_;
  bool is_open_;
  bool may_change_ = false;
  std::optional<std::string> expected_;
};

// Passes on the result of a statement that has ended, which must have let go of its unit.
int32_t ended(const Statement& statement, int32_t result);

// Runs a data transfer of any variables behind `front`, in one call of `start` and any number of
// `xmit`.
template <typename Start, typename Xmit>
int32_t transfer(Input& input, Variables& variables, Statement& statement, Items front, Start start,
                 Xmit xmit) {
  constexpr size_t most_calls = 4, most_items = 6;
  size_t calls_left = input.one_in(3) ? 1 + input.below(most_calls) : 1;
  auto piece = [&](Items items) {
    const size_t count = (input.below(most_items + 1) + 3) % (most_items + 1);
    for (size_t i = 0; i < count; ++i) items.add(variables.any(input));
    return --calls_left == 0 ? items : items.more();
  };
  int32_t result = start(piece(std::move(front)));
  while (result == 0 && calls_left > 0) result = statement.xmit(xmit, piece(Items()));
  return ended(statement, result);
}

}  // namespace fuzz
