// The unit control block: one connection, its buffer, and the statement that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>

#include "core/heap.h"
#include "core/status.h"
#include "tavrun/statement.h"
#include "units/codes.h"
#include "units/statement/items.h"

namespace tavrun {

struct for_aio_state;
struct for_file_info;

// The conventions of the program that connected the unit.
struct UnitOptions {
  bool compat_defaults;
  bool std_style;
  bool dos_style;
  bool dos_open_rules;  // OPEN answers with the DOS message numbers
  bool true_is_one;
  bool no_character_separator;
  bool alt_list_widths;
  bool blocked_default;
  bool cmdline_names;
  bool keep_minus_zero;
  bool buffered_default;
  CarriageControl default_cc;
};

// OPEN sets these for the connection; a statement may change them for its own length.
struct Modes {
  bool blank_null;
  bool pad_yes;
  char delim;  // the quote character, or 0
  DecimalMode decimal;
  RoundMode round;
  SignMode sign;
};

// The bits of lub::modes_changed.
enum ModeBit : uint8_t {
  blank_mode = 1 << 0,
  decimal_mode = 1 << 1,
  delim_mode = 1 << 2,
  pad_mode = 1 << 3,
  round_mode = 1 << 4,
  sign_mode = 1 << 5,
};

// Heap memory that a unit keeps from statement to statement and frees when it is closed. Whatever
// a statement puts here costs no allocation the second time, and no error exit can leak it.
struct WorkArea {
  char* data;
  size_t size;

  // Room for at least `wanted` bytes. The contents stay; `data` may move.
  [[nodiscard]] Status reserve(size_t wanted) { return wanted <= size ? ok : grow(wanted); }
  [[nodiscard]] Status grow(size_t wanted);
};

// A record number for a position that has none, as after APPEND.
inline constexpr int64_t unknown_record_number = std::numeric_limits<int32_t>::min();
inline constexpr int64_t no_position_wanted = -1;

// A block starts as all zeros, and a closed one is that again.
struct StatementForm;

struct lub {
  // The buffer is in one of two uses. In both, file_pos is the file offset of buf_base.
  //
  //   output:  buf_base [whole records held back] rec_start [record being built] rec_limit
  //   input:   buf_base [passed] buf_cursor [record] rec_limit [framing] ra_next [ra_left bytes]
  //
  // On output the descriptor stands at file_pos, on input behind the last byte in the buffer.
  char* buf_base;
  char* buf_cursor;
  char* rec_start;
  char* rec_limit;
  char* tab_origin;  // where T and TL count from
  char* high_water;  // formatted output: the end of the text; bytes beyond it are not defined
  char* ra_next;
  size_t ra_left;
  size_t buf_size;
  int64_t file_pos;
  int64_t rec_number;  // of the record that the next transfer reaches
  int64_t pending_x;   // formatted I/O: columns that the position lies beyond rec_limit
  size_t piece_left;   // input: data of an open subrecord that lies beyond rec_limit
  size_t piece_length;
  int64_t behind_end_byte;  // blocked layout: the offset that writing or reading it led to, or 0
  bool ra_held;             // the buffer is in input use
  bool write_pending;       // a record is being built
  bool record_in_file;      // sequential output: the record being built has bytes in the file,
  int64_t record_in_file_from;  // from this offset on
  bool read_partial;            // a non-advancing READ left the current record partly read
  bool partial_pending;         // the record being built goes out without its line end
  bool piece_open;              // input: the subrecord's trailing length word is still to be read
  bool more_pieces;             // input: another subrecord of this record follows
  bool writing_held;            // held records are on their way to the file at this moment,
  int64_t writing_held_from;    // from this offset on
  bool truncate_after_write;
  bool position_asis;  // nothing has moved the unit since OPEN
  bool stepped_back;   // a REWRITE has lowered rec_number and not yet counted its record
  bool at_eof;         // at the end of the file, or in front of the end-file record ENDFILE wrote
  bool end_file_record_met;  // the end of file being reported is a record, now passed
  bool rewound;
  bool k_byte_pending;         // blocked layout: the unit stands before the file's first byte
  bool blocked_write_pending;  // blocked layout: the file lacks its end byte

  // The statement that holds the unit.
  bool busy;
  StatementKind stmt_kind;
  const StatementForm* stmt_form;  // of a statement whose data list goes on in _xmit calls
  uint8_t modes_changed;
  bool strip_crs;  // every CR at the end of an input line is dropped, not just one
  bool nml_read;   // an error names the line and the position
  for_io_stmt_flags stmt_flags;
  for_io_stmt_block* stmt_block;
  std::span<char> iomsg;
  int64_t pos_wanted;
  const char* spec_text;  // the specifier that a refused OPEN names
  int32_t saved_errno;

  // The connection.
  int32_t unit;
  int32_t fd;
  Modes modes;
  Modes saved_modes;
  UnitOptions options;
  RecordType record_type;
  FileKind file_kind;
  Organization organization;
  CarriageControl carriage_control;
  Encoding encoding;
  ShareMode share_mode;
  Preconnection preconnected;
  bool reset_preconnected;  // has been closed: only a data transfer connects it again
  bool connecting;          // half connected: a failure now discards the connection
  bool closing;             // closed: the block goes when its statement ends
  bool owns_descriptor;     // it is not that of a standard stream
  bool connected;
  bool formatted, unformatted, binary, blocked;
  bool acc_sequential, acc_append, acc_stream, acc_direct, acc_keyed;
  bool readonly, write_only;
  bool no_write;  // not even CLOSE may delete the file
  bool disp_scratch, disp_delete, disp_print, disp_submit;
  bool seekable;
  bool buffered;
  bool recl_growable;
  bool define_file_given;
  bool convert_active;
  bool byte_swap;
  uint8_t convert_kind;  // for_convert_kind
  uint8_t assoc_var_type;
  uint16_t list_width;
  size_t recl;        // in bytes, with the framing
  size_t recl_given;  // in the units that OPEN counts
  size_t block_size;  // the most that one read() or write() moves
  int64_t maxrec;     // 0 for no limit; an internal file: its records from the current one on
  void* assoc_var;
  const char* file_name;  // null until connected; on the heap unless the file is internal
  for_file_info* file_info;
  for_aio_state* aio_state;  // null unless the unit is asynchronous
  for_item_info int_file;
  // An internal file's block keeps the conventions of the last statement that it served; these
  // say which: its flags and its file name, once `int_prepared` is set.
  for_io_stmt_flags int_prepared_flags;
  const char* int_prepared_name;
  bool int_prepared;
  lub* next;

  WorkArea format_area;  // the last formats compiled at run time
  WorkArea text_area;    // values, strings and names on their way in or out
  WorkArea scratch_area;
  WorkArea int_file_shape;
  WorkArea record_starts;  // see units/records/record_starts.h

  // What a statement family keeps between the calls of one statement; see statement_state().
  alignas(std::max_align_t) std::byte stmt_state[384];

  bool has_flag(for_io_stmt_flags flag) const { return (stmt_flags & flag) != 0; }
  bool is_internal() const { return unit == FOR_UNIT_INTERNAL; }
};

// Makes a new, value-initialised State for the statement that is starting.
template <typename State>
State& new_statement_state(lub& unit) {
  static_assert(sizeof(State) <= sizeof unit.stmt_state && std::is_trivially_destructible_v<State>);
  return *new (unit.stmt_state) State{};
}

template <typename State>
State& statement_state(lub& unit) {
  return *std::launder(reinterpret_cast<State*>(unit.stmt_state));
}

inline lub* unit_of(const for_io_stmt_block* block) { return static_cast<lub*>(block->unit); }

inline void count_record(lub& unit) {
  ++unit.rec_number;
  unit.position_asis = unit.stepped_back = false;
}

// Frees the buffer and the work areas.
void free_unit_memory(lub& unit);

}  // namespace tavrun
