// Unformatted statements on one unit, and the bytes that records should have on disk.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/errsns.h"
#include "tavrun/unformatted.h"

namespace records {

using namespace fortran;
using namespace std::string_literals;
using support::file_bytes;
using support::make_file;

inline constexpr int32_t unit = 10;
inline constexpr for_io_stmt_flags blocked_layout = iostat | FOR_IO_ALT_LAYOUTS;
inline constexpr size_t default_block = 128 * 1024;

// Connects `unit` to the file "f", unformatted unless `keys` give another form.
inline int32_t open_file(Keys keys = {}, for_io_stmt_flags flags = iostat) {
  auto unless_given = [&](int code, const char* value) {
    if (std::ranges::count(keys.descs, code, &for_key_desc::code) == 0) keys.add({code, value});
  };
  unless_given(FOR_KEY_FILE, "f");
  unless_given(FOR_KEY_STATUS, "UNKNOWN");
  unless_given(FOR_KEY_FORM, "UNFORMATTED");
  return open_unit(unit, keys, flags);
}

inline std::string closed_file() {
  EXPECT_EQ(close_unit(unit), 0);
  return file_bytes("f");
}

template <typename... Values>
int32_t put(Values&&... values) {
  return Statement{unit}.run(for_write_seq, Items(std::forward<Values>(values)...));
}

// The end of the file comes back as its message number.
template <typename... Values>
int32_t get(Values&&... values) {
  int32_t result = Statement{unit}.run(for_read_seq, Items(std::forward<Values>(values)...));
  if (result == FOR_IOSTAT_END) for_errsns(&result, nullptr, nullptr, nullptr, nullptr);
  return result;
}

// What a READ of `length` characters gets, or else its message number.
inline std::string got(size_t length) {
  std::string text(length, '?');
  const int32_t result = get(text);
  return result == 0 ? text : std::to_string(result);
}

// Bytes in which a piece that is lost, repeated or moved shows.
inline std::string pattern(size_t length, uint32_t seed = 1) {
  std::string bytes(length, 0);
  for (char& byte : bytes) byte = char((seed = seed * 1664525 + 1013904223) >> 24);
  return bytes;
}

template <typename T>
std::string bytes_of(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

inline std::string reversed(std::string bytes) {
  std::ranges::reverse(bytes);
  return bytes;
}

inline std::string word(int32_t value) { return bytes_of(value); }

inline std::string variable(const std::string& data) {
  return word(int32_t(data.size())) + data + word(int32_t(data.size()));
}

inline std::string segment(uint16_t control, const std::string& data) {
  return bytes_of(uint16_t(data.size() + 2)) + bytes_of(control) + data +
         std::string(data.size() % 2, '\0');
}

inline std::string segmented(const std::string& data, size_t first, size_t later) {
  std::string bytes;
  for (size_t at = 0, room = first; at == 0 || at < data.size(); at += room, room = later) {
    bytes += segment((at == 0) + 2 * (at + room >= data.size()), data.substr(at, room));
  }
  return bytes;
}

inline std::string blocked(const std::string& data) {
  std::string bytes;
  size_t at = 0;
  for (; data.size() - at > 128; at += 128) bytes += '\x81' + data.substr(at, 128) + '\x81';
  const auto count = char(data.size() - at);
  return bytes + count + data.substr(at) + count;
}

// Compares long strings without printing them.
inline testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual.size() << " bytes for " << expected.size() << ", differing from offset "
         << std::ranges::mismatch(actual, expected).in1 - actual.begin();
}

}  // namespace records
