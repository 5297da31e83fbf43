// The bytes that frame records on disk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "units/lub.h"

namespace tavrun {

// The only data byte of an end-file record.
inline constexpr char end_file_byte = 0x1A;

// VARIABLE: [length][data][length]. A long record is a chain of such subrecords, in which a
// negative leading word says that another follows and a negative trailing word that one precedes.
inline constexpr size_t length_word_size = sizeof(int32_t);
inline constexpr size_t longest_subrecord = 0x7FFFFFF7;

inline int32_t load_length_word(const lub& unit, const char* word) {
  const auto bits = load<uint32_t>(word);
  return int32_t(unit.byte_swap ? __builtin_bswap32(bits) : bits);
}

inline void store_length_word(const lub& unit, char* word, int32_t length) {
  store(word, unit.byte_swap ? __builtin_bswap32(uint32_t(length)) : uint32_t(length));
}

inline size_t length_of(int32_t word) { return word < 0 ? -int64_t{word} : word; }

// SEGMENTED: [length][control][data], padded to an even size. The length counts the control word
// and the data. Both words are little-endian whatever the unit's byte order.
inline constexpr size_t segment_word_size = sizeof(int16_t);
enum SegmentControl : uint16_t {
  middle_segment = 0,
  first_segment = 1,
  last_segment = 2,
  only_segment = first_segment | last_segment,
};

// The blocked layout: a start byte, records as chains of [length][data][length] with one-byte
// lengths, and an end byte.
inline constexpr char blocked_start_byte = 'K';
inline constexpr char blocked_end_byte = char(0x82);
inline constexpr uint8_t full_block_mark = 0x81;  // another block of the record follows
inline constexpr size_t full_block_size = 128;

// The first byte of a record of a RELATIVE file under the compatibility defaults.
inline constexpr char record_present_mark = ' ';
inline constexpr char record_deleted_mark = '@';

inline bool has_deletion_marks(const lub& unit) {
  return unit.options.compat_defaults && unit.organization == Organization::relative;
}

// Whether each record ends in a CR and an LF that count in its length.
inline bool has_dos_line_ends(const lub& unit) {
  return unit.options.dos_style && unit.acc_direct && unit.formatted;
}
inline constexpr size_t dos_line_end_size = 2;

// LIST carriage control writes a line feed behind each FIXED record, which is no part of the next.
inline bool line_feed_follows_fixed_record(const lub& unit) {
  return unit.formatted && unit.carriage_control == CarriageControl::list && unit.acc_sequential;
}

// The byte by which the end of a record with a terminator is found.
inline char line_end_byte(const lub& unit) {
  return unit.record_type == RecordType::stream_cr ? '\r' : '\n';
}

// Whether the first record that is written after the unit has moved ends the file. What a standard
// stream is redirected to is not ours to cut.
inline bool ends_at_last_write(const lub& unit) {
  return unit.acc_sequential && (unit.formatted || !unit.acc_stream) &&
         unit.file_kind != FileKind::standard_output;
}

// After BACKSPACE or a seek the next record written ends a sequential file. A stream unit keeps
// the rule it had, as POS= does: bytes beyond those written stay.
inline void note_moved_by_program(lub& unit) {
  if (!unit.acc_stream) unit.truncate_after_write = ends_at_last_write(unit);
}

// Room in front of a record in the buffer for what its FORTRAN control character turns into.
inline constexpr size_t carriage_control_room = 5;

inline char pad_byte(const lub& unit) { return unit.formatted ? ' ' : '\0'; }

// Whether ENDFILE ends the file with an end-file record rather than by cutting it. Only on such a
// unit does a record of that one byte stand for the end of the file; on any other it is data.
inline bool writes_end_file_records(const lub& unit) {
  return unit.options.compat_defaults && unit.organization != Organization::relative &&
         !unit.acc_direct;
}

// Whether a record that looks like an end-file record is taken for one: on a unit that writes
// them, and in a SEGMENTED file, where no segment of data is that short.
inline bool end_file_records_are_known(const lub& unit) {
  return writes_end_file_records(unit) ||
         (unit.unformatted && unit.record_type == RecordType::segmented);
}

// Whether the `recl` bytes of a FIXED record are those that ENDFILE writes.
inline bool is_fixed_end_file_record(const lub& unit, const char* record) {
  return unit.formatted && writes_end_file_records(unit) && *record == end_file_byte &&
         std::all_of(record + 1, record + unit.recl, [&](char c) { return c == pad_byte(unit); });
}

}  // namespace tavrun
