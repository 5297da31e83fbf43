// The codes kept in a unit. Their values are the ones a program may pass in place of a word.
#pragma once

#include <cstdint>

namespace tavrun {

enum class RecordType : uint8_t {
  unset = 0,
  fixed = 1,
  segmented = 3,
  variable = 4,
  stream = 5,
  stream_lf = 6,
  stream_cr = 7,
  stream_crlf = 8,
};

constexpr bool has_terminator(RecordType type) { return type >= RecordType::stream_lf; }

enum class FileKind : uint8_t {
  unset = 0,
  standard_output = 1,  // or standard error, whatever the form
  formatted_direct = 2,
  formatted_sequential = 3,
  binary_direct = 4,
  binary_sequential = 5,
  unformatted_direct = 6,
  blocked_sequential = 7,
  formatted_keyed = 8,
  unformatted_keyed = 9,
  binary_keyed = 10,
  unformatted_sequential = 11,
};

enum class Access : uint8_t { unset, sequential, direct, append, keyed, stream };
enum class Form : uint8_t { unset = 0, formatted = 1, unformatted = 2, binary = 4 };
enum class OpenStatus : uint8_t { unset, old, new_file, scratch, unknown, replace };
enum class Organization : uint8_t { unset, sequential, relative, indexed };
enum class CarriageControl : uint8_t { unset, fortran, list, none };
enum class ShareMode : uint8_t { unset, compat, deny_none, deny_read, deny_both, deny_write };
enum class RoundMode : uint8_t { unset, up, down, zero, nearest, compatible, processor_defined };
enum class DecimalMode : uint8_t { unset, point, comma };
enum class SignMode : uint8_t { unset, processor_defined, plus, suppress };
enum class Encoding : uint8_t { unset, standard, utf8 };

enum class Preconnection : uint8_t {
  none,
  standard_stream,
  named,  // preconnected, but opened by a name from the environment or the command line
};

enum class StatementKind : uint8_t {
  none = 0,
  read = 1,
  list_read = 2,
  namelist_read = 3,
  write = 4,
  text_write = 5,  // formatted or list-directed, and sequential: it may continue a partial record
  open = 9,
  open_newunit = 10,
  close = 11,
  rewind = 12,
  backspace = 13,
  endfile = 14,
  inquire = 15,
  wait = 16,
  eof = 18,
  delete_record = 27,
  define_file = 28,
  find = 29,
  flush = 30,
  gerror = 31,
  read_character = 33,
  pause = 36,
  rewrite = 39,
  seek = 40,
  stop = 42,
  tell = 43,
  unlock = 45,
};

}  // namespace tavrun
