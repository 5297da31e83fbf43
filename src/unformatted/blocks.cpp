// The blocked layout. To the record layer such a file is a stream of bytes.
#include "unformatted/blocks.h"

#include <algorithm>
#include <utility>

#include "unformatted/transfer.h"
#include "units/records/buffer.h"
#include "units/records/input.h"
#include "units/records/layouts.h"
#include "units/records/output.h"

namespace tavrun {
namespace {

// A block lies in the buffer as a whole, so that its leading byte can be filled in last.
Status open_block(lub& unit) {
  // Room is asked for a full block and both its marks even if little data follows. When that does
  // not fit, the bytes up to the cursor are written out and the block starts again at `rec_start`.
  constexpr size_t framed_size = full_block_size + 2 * sizeof full_block_mark;
  if (unit.buf_cursor + framed_size > unit.buf_base + unit.buf_size + buffer_slack) {
    if (Status s = truncate_if_due(unit)) return s;
    if (Status s = write_through(unit, unit.buf_cursor)) return s;
    unit.buf_cursor = unit.rec_start;
  }
  unit.buf_cursor += sizeof full_block_mark;
  unit.rec_limit = unit.buf_cursor + full_block_size;
  return ok;
}

// `rec_limit` still stands a full block past the data's start, which is how the skipped leading
// byte is found again. The trailing byte goes right behind the last data byte, also in a short
// block.
void close_block(lub& unit, uint8_t mark) {
  char* const data = unit.rec_limit - full_block_size;
  data[-1] = *unit.buf_cursor++ = char(mark);
}

Status get_byte(lub& unit, uint8_t& byte) {
  return read_record_data(unit, reinterpret_cast<char*>(&byte), sizeof byte);
}

Status enter_block(InputBlock& block) {
  // Below the full mark, the mark is the block's byte count: 5 leaves 5 bytes to read.
  if (block.mark > full_block_mark) return msg::illegal_unformatted_structure;
  block.left = std::min<size_t>(block.mark, full_block_size);
  return ok;
}

// Passes the rest of the block and checks its trailing byte.
Status leave_block(lub& unit, const InputBlock& block) {
  // With 3 bytes left, 4 are read and `rest[3]` is the trailing mark. The array suffices because
  // `enter_block` caps `left`.
  char rest[full_block_size + sizeof block.mark];
  if (Status s = read_record_data(unit, rest, block.left + sizeof block.mark)) return s;
  return uint8_t(rest[block.left]) == block.mark ? ok : msg::illegal_unformatted_structure;
}

Status enter_later_block(lub& unit, InputBlock& block) {
  if (Status s = get_byte(unit, block.mark)) return s;
  return enter_block(block);
}

}  // namespace

Status step_before_end_byte(lub& unit) {
  // The noted position is used once, and only if the unit still stands there.
  const int64_t behind = std::exchange(unit.behind_end_byte, 0);
  if (behind == 0 || behind != logical_pos(unit) || !unit.seekable) return ok;
  if (Status s = write_held_records(unit)) return s;
  if (!move_unit_to(unit, behind - int64_t{sizeof blocked_end_byte})) return msg::write_error;
  unit.k_byte_pending = false;
  --unit.rec_number;
  return ok;
}

// Its blocks go to the file one by one: should the program end before the last, the closing takes
// those back.
Status start_blocked_output(lub& unit) {
  raise_mark(unit.record_in_file, unit.record_in_file_from,
             unit.file_pos + (unit.buf_cursor - unit.buf_base));
  unit.blocked_write_pending = true;
  if (unit.k_byte_pending) *unit.buf_cursor++ = blocked_start_byte;
  return open_block(unit);
}

// A block gets the full mark only when more bytes wait. A record that exactly fills one block is
// therefore left open, and `end_blocked_output` marks it with its count.
Status put_blocked(lub& unit, std::span<const char> bytes) {
  for (;;) {
    append_front(unit, bytes, room_left(unit));
    if (bytes.empty()) return ok;
    close_block(unit, full_block_mark);
    if (Status s = open_block(unit)) return s;
  }
}

Status end_blocked_output(lub& unit) {
  // An empty record becomes a block with two zero marks and no data.
  close_block(unit, uint8_t(full_block_size - room_left(unit)));
  if (Status s = for__put_su(unit)) return s;
  unit.k_byte_pending = false;
  return ok;
}

Status start_blocked_input(lub& unit, InputBlock& block) {
  if (std::exchange(unit.k_byte_pending, false) && *unit.buf_cursor++ != blocked_start_byte) {
    return msg::illegal_unformatted_structure;
  }
  if (Status s = get_byte(unit, block.mark)) return s;
  if (char(block.mark) != blocked_end_byte) return enter_block(block);
  // Noted so that `step_before_end_byte` can later move back over the end byte.
  unit.behind_end_byte = logical_pos(unit);
  return msg::dos_end_of_file;
}

// `block` carries the place in the record from call to call. A request that ends with the block's
// data returns before the trailing mark is read, which the next non-empty request or
// `end_blocked_input` then does.
Status get_blocked(lub& unit, InputBlock& block, std::span<char> bytes) {
  for (;;) {
    const size_t count = std::min(bytes.size(), block.left);
    if (Status s = read_record_data(unit, bytes.data(), count)) return s;
    block.left -= count;
    bytes = bytes.subspan(count);
    if (bytes.empty()) return ok;
    if (Status s = leave_block(unit, block)) return s;
    if (block.mark != full_block_mark) return msg::too_many_bytes_read;
    if (Status s = enter_later_block(unit, block)) return s;
  }
}

// Skips what the program left unread, through each continued block to the one without the full
// mark.
Status end_blocked_input(lub& unit, InputBlock& block) {
  for (;;) {
    if (Status s = leave_block(unit, block)) return s;
    if (block.mark != full_block_mark) return ok;
    if (Status s = enter_later_block(unit, block)) return s;
  }
}

}  // namespace tavrun
