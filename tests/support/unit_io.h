// The simplest statements, for tests that are about units and files rather than about editing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/fortran.h"
#include "tavrun/errsns.h"
#include "tavrun/format.h"
#include "tavrun/formatted_io.h"

namespace fortran {

inline std::string trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }
inline std::string absolute(const std::string& name) { return std::filesystem::absolute(name); }

template <typename Entry, typename... Record>
int32_t with_format(Entry entry, Statement statement, std::string_view format, const Items& items,
                    Record... record) {
  const for_fmt_text_desc text = {int64_t(format.size()), format.data()};
  statement.flags |= FOR_IO_FORMAT_IS_TEXT;
  return statement.run(entry, items, int64_t{record}..., &text);
}

// WRITE (unit, '(A)') text
inline int32_t write_line(int32_t unit, std::string_view text, for_io_stmt_flags flags = iostat) {
  return with_format(for_write_seq_fmt, {unit, flags}, "(A)", Items(text));
}

// The same with ADVANCE='NO'.
inline int32_t write_part(int32_t unit, std::string_view text, for_io_stmt_flags flags = iostat) {
  return with_format(for_write_seq_fmt, {unit, flags | FOR_IO_ADVANCE}, "(A)", Items("NO", text));
}

// READ (unit, '(Q,A)'): the next line, or the IOSTAT value in angle brackets.
inline std::string read_line(int32_t unit, for_io_stmt_flags flags = iostat, size_t longest = 200) {
  int32_t length = 0;
  std::string line(longest, '?');
  const int32_t status = with_format(for_read_seq_fmt, {unit, flags}, "(Q,A)", Items(length, line));
  return status == 0 ? line.substr(0, length) : "<" + std::to_string(status) + ">";
}

// What INQUIRE answers for one specifier. `keys` may name a file.
inline std::string asked(int32_t unit, int keyword, Keys keys = {}, for_io_stmt_flags flags = 0) {
  std::string answer(300, '?');
  const int32_t status = inquire(unit, keys.add({keyword, answer}), iostat | flags);
  return status == 0 ? trimmed(answer) : "<" + std::to_string(status) + ">";
}

inline int64_t asked_number(int32_t unit, int keyword, Keys keys = {},
                            for_io_stmt_flags flags = 0) {
  int64_t answer = INT64_MIN;
  inquire(unit, keys.add({keyword, answer}), iostat | flags);
  return answer;
}

inline bool is_open(int32_t unit) { return asked_number(unit, FOR_KEY_OPENED) != 0; }

// The errno that came with the last condition, as ERRSNS hands it out.
inline int32_t last_errno() {
  int32_t error = 0;
  for_errsns(nullptr, &error, nullptr, nullptr, nullptr);
  return error;
}

}  // namespace fortran
