// The unformatted WRITE statements, sequential and direct, and REWRITE.
#include "tavrun/unformatted.h"
#include "unformatted/blocks.h"
#include "unformatted/conversion.h"
#include "unformatted/output_record.h"
#include "unformatted/segments.h"
#include "units/records/buffer.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// Carries a WRITE or REWRITE statement from the entry points at the end to its records.
// run_statement() gets a function that checks the unit, starts a record and hands the item list to
// put_items(); the record is ended when the list is. If the list stops at a marker short of its
// end, the answer is `paused`, and the matching _xmit function goes on with the next list. What
// lasts between such calls is the OutputRecord in the unit's statement state, which must exist
// before put_item() runs. Short sequential records do without it.
constexpr unsigned modes_of_formatted_output = decimal_mode | delim_mode | round_mode | sign_mode;

// ---- Direct-access records

void start_direct(lub& unit) {
  OutputRecord& record = new_statement_state<OutputRecord>(unit);
  record.layout = Layout::direct;
  start_direct_record(unit);
  start_output_record(unit, record);
}

Status end_direct(lub& unit, OutputRecord& record) {
  if (!record.sending) return for__put_d(unit);
  if (Status s = for__finish_direct_write(unit, record)) return s;
  count_record(unit);
  return ok;
}

// Fills the record to its capacity and, on a binary unit, goes on in a new one. With a capacity of
// 8, 6 bytes in place and 5 to come, 2 complete the record and 3 go to the next. On other units
// the full record is ended first, and then the statement fails with record_overflow.
Status put_direct(lub& unit, std::span<const char> bytes) {
  for (;;) {
    // start_direct() makes new state for each record, so the reference has to be taken again in
    // each round.
    auto& record = statement_state<OutputRecord>(unit);
    const size_t count = std::min(bytes.size(), record.capacity - length_so_far(unit, record));
    if (Status s = put_record_data(unit, record, bytes.first(count))) return s;
    bytes = bytes.subspan(count);
    // Bytes that end exactly at the capacity leave the full record open, so that no empty one is
    // started behind them.
    if (bytes.empty()) return ok;
    if (Status s = end_direct(unit, record)) return s;
    if (!unit.binary) return msg::record_overflow;
    start_direct(unit);
  }
}

// ---- Sequential records

Status start_sequential(lub& unit) {
  OutputRecord& record = new_statement_state<OutputRecord>(unit);
  record.layout = sequential_layout(unit);
  if (Status s = record.layout == Layout::blocked ? step_before_end_byte(unit) : ok) return s;
  if (Status s = start_record(unit)) return s;
  // file_pos is the offset of buf_base: with 8192 there and the record 100 bytes into the buffer,
  // this is 8292. It is kept now because both may move before the record ends, and a failed
  // statement is taken back to this offset.
  record.offset = unit.file_pos + (unit.rec_start - unit.buf_base);
  switch (record.layout) {
    case Layout::blocked: return start_blocked_output(unit);
    case Layout::segmented: start_segmented_output(unit); return ok;
    default: start_output_record(unit, record); return ok;
  }
}

Status end_sequential(lub& unit, OutputRecord& record) {
  switch (record.layout) {
    case Layout::blocked: return end_blocked_output(unit);
    case Layout::segmented: return end_segmented_output(unit, record.offset);
    default: return record.sending ? for__finish_direct_write(unit, record) : for__put_su(unit);
  }
}

// ---- The short record

// Most records of a sequential file are VARIABLE, and a few scalars that the buffer takes at once.
// Such a record is built and framed without the statement's state, and counted. Any other answers
// false with nothing done that the general road does not do again: it starts the record afresh.
bool may_be_short(const lub& unit) {
  // A converting unit is ruled out because the short road copies the values as they are.
  return unit.record_type == RecordType::variable && sequential_layout(unit) == Layout::plain &&
         !unit.convert_active && !unit.ra_held;
}

// Answers false unless the leading scalars are the whole list. An array, a value that does not
// fit, or a marker short of the end all lead to the general road; a list that goes on in another
// call needs the state that this road lacks.
bool write_short_record(lub& unit, ItemList items, Status& status) {
  start_variable_record(unit, longest_buffered_record(unit));
  const auto put = [](char* cursor, const char* variable, size_t size) {
    copy_bytes(cursor, variable, size);
  };
  if (!move_leading_scalars(unit, items, put).at_end()) return false;
  const int64_t offset = unit.file_pos + (unit.rec_start - unit.buf_base);
  status = put_variable_record(unit);
  if (status == ok) [[likely]] {
    count_record(unit);
  } else {
    take_back_record(unit, offset);
  }
  // True after a failure too: `status` tells of it, and the record, already taken back, must not
  // be tried again on the general road.
  return true;
}

// ---- Items

// `grain` is the size of the values that should stay in one piece.
Status put_bytes(lub& unit, std::span<const char> bytes, size_t grain) {
  if (bytes.size() <= room_left(unit)) {
    append_front(unit, bytes, bytes.size());
    return ok;
  }
  auto& record = statement_state<OutputRecord>(unit);
  switch (record.layout) {
    case Layout::segmented: return put_segmented(unit, bytes, grain);
    case Layout::blocked: return put_blocked(unit, bytes);
    case Layout::direct: return put_direct(unit, bytes);
    default: return put_record_data(unit, record, bytes);
  }
}

// What a batch has beyond the last page boundary of the file is kept for the next, so that each
// write that goes straight to the file starts on a page.
Status put_in_batches(lub& unit, Conversion conversion, std::span<const char> values) {
  const size_t most = std::min(values.size(), conversion.batch_size());
  char* batch = nullptr;
  if (Status s = batch_area(unit, most, batch)) return s;

  const auto& record = statement_state<OutputRecord>(unit);
  // Values that are merely reversed stay whole within a segment if they fit in one; the bytes of
  // other conversions may be cut anywhere.
  const size_t grain = conversion.only_reverses() ? conversion.value_size : 1;
  for (size_t kept = 0; !values.empty();) {
    const size_t count = std::min(values.size(), most), ready = kept + count;
    // `kept` is below page_size, so the bytes kept and a full batch still fit, thanks to the spare
    // page that batch_area() leaves behind the batch.
    for__cvt_foreign_write(conversion, values.first(count), batch + kept);
    values = values.subspan(count);
    // With file_pos at 10000 and 8192 bytes ready, the end would be 18192, which is 1808 past a
    // page boundary. So 1808 bytes are kept and 6384 go out, up to 16384. The last batch keeps
    // nothing, since no other would take it along.
    kept = record.sending && !values.empty() ? (unit.file_pos + ready) % page_size : 0;
    if (Status s = put_bytes(unit, {batch, ready - kept}, grain)) return s;
    // The two ranges overlap when more than half is kept, hence memmove. It has to wait until
    // put_bytes() has used the batch.
    std::memmove(batch, batch + ready - kept, kept);
  }
  return ok;
}

// Conversion leaves the number of bytes as it is, so the room can be checked beforehand and the
// result written straight to the cursor. Only values that reach beyond the limit go through the
// scratch area.
Status put_converted(lub& unit, Conversion conversion, std::span<const char> values) {
  if (values.size() > room_left(unit)) return put_in_batches(unit, conversion, values);
  for__cvt_foreign_write(conversion, values, unit.buf_cursor);
  unit.buf_cursor += values.size();
  return ok;
}

[[gnu::noinline]] Status put_item(lub& unit, const for_item_info& item, ItemList rest) {
  auto& record = statement_state<OutputRecord>(unit);
  // A plain record puts a long item before admit_item() ahead of moving any of its bytes. The
  // other layouts need no such step, since put_bytes() divides the bytes among segments, blocks or
  // direct records.
  if (item.length > room_left(unit) && record.layout == Layout::plain) {
    if (Status s = admit_item(unit, record, item.length, rest)) return s;
  }
  const Conversion conversion = unit.convert_active ? conversion_to_file(unit, item) : Conversion{};
  return for_each_run(item, [&](std::span<const char> run) {
    return conversion.needed() ? put_converted(unit, conversion, run) : put_bytes(unit, run, 1);
  });
}

// Answers ok at the end of the list.
Status put_items(lub& unit, ItemList items) {
  const auto put = [](char* cursor, const char* variable, size_t size) {
    copy_bytes(cursor, variable, size);
  };
  for (;;) {
    // Tried in each round, so that scalars behind an array are moved together again. With 6 bytes
    // of room, a 4-byte value is moved and an 8-byte one after it ends the run, to be split or
    // refused further down.
    if (!unit.convert_active) items = move_leading_scalars(unit, items, put);
    if (items.at_marker()) break;
    for_item_info item;
    if (Status s = for__desc_ret_item(items, item)) return s;
    if (item.length == 0) continue;
    if (item.rank == 0 && item.length <= room_left(unit) && !unit.convert_active) [[likely]] {
      copy_bytes(unit.buf_cursor, item.address, item.length);
      unit.buf_cursor += item.length;
    } else if (Status s = put_item(unit, item, items)) {
      return s;
    }
  }
  return items.at_end() ? ok : paused;
}

// ---- Statements

Status continue_sequential(lub& unit, ItemList items) {
  auto& record = statement_state<OutputRecord>(unit);
  // A paused statement leaves the record open and the mark up for the next call. Any other
  // failure, in the items or in ending the record, takes back everything from the record's offset
  // on.
  Status status = put_items(unit, items);
  if (status == ok) status = end_sequential(unit, record);
  if (status == ok) [[likely]] {
    count_record(unit);
  } else if (status != paused) {
    take_back_record(unit, record.offset);
  }
  // Lowered last: until the record is ended or taken back, its segments in the file are still
  // unfinished.
  if (status != paused) lower_mark(unit.record_in_file);
  return status;
}

// `paused` is not ok either, so it returns from the first step with the record still open. The
// associated variable changes only after the record has been ended.
Status continue_direct(lub& unit, ItemList items) {
  if (Status s = put_items(unit, items)) return s;
  if (Status s = end_direct(unit, statement_state<OutputRecord>(unit))) return s;
  return update_associated_variable(unit);
}

Status write_sequential(lub& unit, ItemList items) {
  if (Status s = require_writable(unit)) return s;
  if (Status s = require_unformatted(unit)) return s;
  if (Status s = require_sequential(unit)) return s;
  if (Status s = refuse_modes(unit, modes_of_formatted_output)) return s;
  if (Status s = seek_to_requested_position(unit, msg::write_error)) return s;
  if (Status s = ok; may_be_short(unit) && write_short_record(unit, items, s)) return s;
  if (Status s = start_sequential(unit)) return s;
  return continue_sequential(unit, items);
}

Status write_direct(lub& unit, int64_t record, ItemList items) {
  if (Status s = require_writable(unit)) return s;
  if (Status s = require_unformatted(unit)) return s;
  if (Status s = require_direct(unit, record)) return s;
  if (Status s = refuse_modes(unit, modes_of_formatted_output)) return s;
  // Set once require_direct() has accepted the number, and before start_direct(), which is not
  // given one.
  unit.rec_number = record;
  start_direct(unit);
  return continue_direct(unit, items);
}

Status rewrite(lub& unit, ItemList items) {
  if (Status s = select_record_to_rewrite(unit, false)) return s;
  if (Status s = refuse_modes(unit, modes_of_formatted_output)) return s;
  start_direct(unit);
  return continue_direct(unit, items);
}

constexpr StatementForm sequential_form = {
    StatementKind::write,
    {"for_wseq", 191},
    {Access::sequential, OpenStatus::unknown, Form::unformatted}};
constexpr StatementForm direct_form = {StatementKind::write,
                                       {"for_wdir", 194},
                                       {Access::direct, OpenStatus::unknown, Form::unformatted}};
constexpr StatementForm rewrite_form = {StatementKind::rewrite, {"for_rewrite", 196}};

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_write_seq(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                      const for_item_desc* items, const uint64_t* slots, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, sequential_form, [&](lub& held) {
    return write_sequential(held, {items, slots});
  });
}

// Starts no record, but goes on with the one that the paused statement left open, and with its
// OutputRecord.
int32_t for_write_seq_xmit(for_io_stmt_block* block, const for_item_desc* items,
                           const uint64_t* slots) {
  return continue_statement(block, sequential_form, [&](lub& held) {
    return continue_sequential(held, {items, slots});
  });
}

int32_t for_write_dir(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                      const for_item_desc* items, const uint64_t* slots, int64_t record, ...) {
  // The macro is given the last named parameter, which the optional arguments follow: `record`
  // here, `slots` in the other two.
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, record)};
  return run_statement(call, direct_form, [&](lub& held) {
    return write_direct(held, record, {items, slots});
  });
}

int32_t for_write_dir_xmit(for_io_stmt_block* block, const for_item_desc* items,
                           const uint64_t* slots) {
  return continue_statement(block, direct_form, [&](lub& held) {
    return continue_direct(held, {items, slots});
  });
}

int32_t for_rewrite(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                    const for_item_desc* items, const uint64_t* slots, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, rewrite_form, [&](lub& held) {
    return rewrite(held, {items, slots});
  });
}

// for_rewrite() has already selected and started the record, so the rest of the list goes the way
// of a direct WRITE.
int32_t for_rewrite_xmit(for_io_stmt_block* block, const for_item_desc* items,
                         const uint64_t* slots) {
  return continue_statement(block, rewrite_form, [&](lub& held) {
    return continue_direct(held, {items, slots});
  });
}
