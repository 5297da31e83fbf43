// What the threads tests' I/O thread writes: the numbers 1, 2, ... as lines of text, and as
// VARIABLE records of four bytes. A file is whole when each line or record holds the next number.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// The number of lines; -1 unless each line is whole.
inline int32_t count_lines(const std::string& text) {
  int32_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos || text.substr(at, end - at) != std::to_string(count + 1))
      return -1;
    at = end + 1;
  }
  return count;
}

// The number of records; -1 unless each record is whole.
inline int32_t count_records(const std::string& bytes) {
  int32_t count = 0;
  for (size_t at = 0; at < bytes.size(); at += 12, ++count) {
    int32_t words[3];
    if (bytes.size() - at < sizeof words) return -1;
    std::memcpy(words, bytes.data() + at, sizeof words);
    if (words[0] != 4 || words[1] != count + 1 || words[2] != 4) return -1;
  }
  return count;
}
