// Each kind of file, with the statements that write and read one record of it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/fortran.h"

namespace faults {

// A record, with its place for the statements that name one.
struct Record {
  std::string text;
  int64_t number;
  int64_t position;
};

enum Traits : unsigned {
  exact = 1 << 0,       // a WRITE that fails leaves nothing in the file
  overwrites = 1 << 1,  // what it leaves is overwritten by the next
  backspaces = 1 << 2,  // BACKSPACE passes what one WRITE has written
  ends = 1 << 3,        // it takes ENDFILE
  addressed = 1 << 4,   // every transfer names its place
  direct = 1 << 5,
};

struct Transfers {
  int32_t (*write)(fortran::Statement, const Record&);
  int32_t (*read)(fortran::Statement, Record&);  // as many characters as the text has
};

struct FileKind {
  const char* name;
  Transfers transfers;
  unsigned traits;
  fortran::Keys keys;
  size_t longest;  // of its records
  for_io_stmt_flags flags = fortran::iostat;

  bool is(unsigned any_of) const { return (traits & any_of) != 0; }
  bool is_huge() const { return longest > 100'000; }
  int32_t open(int32_t unit, const std::string& file, bool buffered, fortran::Keys more) const;
  int32_t write(int32_t unit, const Record& r) const { return transfers.write({unit, flags}, r); }
  int32_t read(int32_t unit, Record& r) const { return transfers.read({unit, flags}, r); }
};

inline std::ostream& operator<<(std::ostream& out, const FileKind& kind) {
  return out << kind.name;
}

const std::vector<FileKind>& file_kinds();

// The records of a file, in their order.
struct Records : std::vector<Record> {
  // Where the text goes if it is written next.
  Record next(const std::string& text) const {
    if (empty()) return {text, 1, 1};
    return {text, back().number + 1, back().position + int64_t(back().text.size())};
  }
};

// The `n`th of a series of short and long texts, in which a piece that is lost or moved shows.
std::string text_of(const FileKind& kind, size_t n);

// The first `count` of them.
Records records_of(const FileKind& kind, size_t count);

// The bytes of a file that was written without any disturbance.
std::string undisturbed(const FileKind& kind, const Records& records);

}  // namespace faults
