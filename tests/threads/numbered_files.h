// What the threads tests' I/O thread writes: the numbers 1, 2, ... as lines of text, and as
// VARIABLE records of four bytes. A file is whole when each line or record holds the next number.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "support/unit_io.h"

// Unit 10 for the lines, buffered in a block of 1 MiB, and unit 11 for the records, buffered.
inline void open_numbered_files() {
  fortran::open_unit(10, {{FOR_KEY_FILE, "lines.txt"},
                          {FOR_KEY_STATUS, "REPLACE"},
                          {FOR_KEY_BUFFERED, "YES"},
                          {FOR_KEY_BLOCKSIZE, 1 << 20}});
  fortran::open_unit(11, {{FOR_KEY_FILE, "records.dat"},
                          {FOR_KEY_STATUS, "REPLACE"},
                          {FOR_KEY_FORM, "UNFORMATTED"},
                          {FOR_KEY_BUFFERED, "YES"}});
}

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
