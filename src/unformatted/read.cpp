// The unformatted READ statements, sequential and direct.
#include <algorithm>

#include "tavrun/unformatted.h"
#include "unformatted/blocks.h"
#include "unformatted/conversion.h"
#include "unformatted/segments.h"
#include "unformatted/transfer.h"
#include "units/records/buffer.h"
#include "units/records/input.h"
#include "units/records/output.h"
#include "units/statement/checks.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// Both statements refuse these before they read a record, since blanks, decimal marks, padding and
// rounding concern only text.
constexpr unsigned modes_of_formatted_input = blank_mode | decimal_mode | pad_mode | round_mode;

// Lives in the unit's statement state, so that a list split over several calls finds its record
// again. Only the layout is set for every record: block has meaning for a blocked one alone.
struct InputRecord {
  Layout layout;
  InputBlock block;
  int64_t offset;  // SEGMENTED: of its first byte in the file
};

// conversion_from_file may be asked only while convert_active is set. Otherwise the empty
// Conversion answers false to needed(), and the bytes move as they are.
Conversion conversion_of(const lub& unit, const for_item_info& item) {
  return unit.convert_active ? conversion_from_file(unit, item) : Conversion{};
}

// ---- Items

Status get_direct(lub& unit, std::span<char> bytes) {
  for (fill_front(unit, bytes); !bytes.empty(); fill_front(unit, bytes)) {
    // The item is longer than what is left of the record. Only a binary unit lets it run on into
    // further records; with records of 100 bytes, an item of 250 read from the start of one takes
    // two whole records and half of a third.
    if (!unit.binary) return msg::too_much_data;
    if (Status s = for__get_d(unit)) return s;
  }
  return ok;
}

Status get_bytes(lub& unit, InputRecord& record, std::span<char> bytes) {
  // This comes before the test for room, because block.left has to follow every byte that is
  // taken, even when the whole item lies in the buffer.
  if (record.layout == Layout::blocked) return get_blocked(unit, record.block, bytes);
  if (bytes.size() <= room_left(unit)) {
    fill_front(unit, bytes);
    return ok;
  }
  switch (record.layout) {
    case Layout::segmented: return get_segmented(unit, bytes);
    case Layout::direct: return get_direct(unit, bytes);
    default: return read_record_data(unit, bytes.data(), bytes.size());
  }
}

// Values that the buffer does not hold come in batches through the scratch area, and so reach the
// program's memory once, in their own form.
Status get_converted(lub& unit, InputRecord& record, Conversion conversion,
                     std::span<char> values) {
  // Such values are read to their final place and converted there, which for__cvt_foreign_read
  // allows.
  if (values.size() <= room_left(unit)) {
    if (Status s = get_bytes(unit, record, values)) return s;
    for__cvt_foreign_read(conversion, values, values.data());
    return ok;
  }
  // batch_size() divides by value_size, so the conversion must be a needed one. Its result is a
  // multiple of value_size, which keeps a value from being split between two batches: 300000 bytes
  // of 8-byte values go as 131072, 131072 and 37856.
  const size_t most = std::min(values.size(), conversion.batch_size());
  char* batch = nullptr;
  if (Status s = batch_area(unit, most, batch)) return s;
  while (!values.empty()) {
    const size_t count = std::min(values.size(), most);
    if (Status s = get_bytes(unit, record, {batch, count})) return s;
    for__cvt_foreign_read(conversion, {batch, count}, values.data());
    values = values.subspan(count);
  }
  return ok;
}

// The conversion depends on the item's type and size, not on its place, so it is chosen once and
// serves each contiguous run of an array section.
[[gnu::noinline]] Status get_item(lub& unit, InputRecord& record, const for_item_info& item) {
  const Conversion conversion = conversion_of(unit, item);
  return for_each_run(item, [&](std::span<char> run) {
    return conversion.needed() ? get_converted(unit, record, conversion, run)
                               : get_bytes(unit, record, run);
  });
}

// Answers ok at the end of the list.
Status get_items(lub& unit, InputRecord& record, ItemList items) {
  // Blocked data is interrupted by the bytes that frame the blocks, and converted data differs
  // from its form in memory. Neither can be copied straight from the buffer.
  const bool lie_as_in_memory = !unit.convert_active && record.layout != Layout::blocked;
  const auto get = [](const char* cursor, char* variable, size_t size) {
    copy_bytes(variable, cursor, size);
  };
  for (;;) {
    // Tried again after every item that took the general road, so scalars behind an array are
    // still moved quickly.
    if (lie_as_in_memory) items = move_leading_scalars(unit, items, get);
    if (items.at_marker()) break;
    for_item_info item;
    if (Status s = for__desc_ret_item(items, item)) return s;
    // An empty array or string takes nothing from the record, and is no error even when the record
    // is used up.
    if (item.length == 0) continue;
    if (item.rank == 0 && item.length <= room_left(unit) && lie_as_in_memory) [[likely]] {
      copy_bytes(item.address, unit.buf_cursor, item.length);
      unit.buf_cursor += item.length;
    } else if (Status s = get_item(unit, record, item)) {
      return s;
    }
  }
  // The marker ends either the list or just this call's part of it. As paused is not ok, callers
  // return it at once and leave the record open for the next call.
  return items.at_end() ? ok : paused;
}

// ---- Long FIXED records

// True if the list is one contiguous item that a long record fills exactly.
bool is_whole_long_record(const lub& unit, ItemList items, for_item_info& item) {
  // The list is passed by value, so after a refusal the caller still has it from its first item.
  // The length must equal RECL: a shorter item would leave data over, and a longer one would
  // overrun the record. The first run shows whether the item is contiguous, since it must cover
  // all of it.
  if (unit.record_type != RecordType::fixed || unit.recl <= longest_buffered_record(unit) ||
      unit.organization == Organization::relative) {
    return false;
  }
  return for__desc_ret_item(items, item) == ok && items.at_end() && item.length == unit.recl &&
         RunWalk(item).next().size() == item.length;
}

// The data goes to the program's memory without a stop in the buffer and is converted in place
// there. A failed read returns before the record is counted; a value that cannot be converted is
// reported but does not fail the statement.
Status read_whole_record(lub& unit, const for_item_info& item, Status (*read_into)(lub&, char*)) {
  if (Status s = read_into(unit, item.address)) return s;
  count_record(unit);
  if (const Conversion conversion = conversion_of(unit, item); conversion.needed()) {
    for__cvt_foreign_read(conversion, {item.address, item.length}, item.address);
  }
  return ok;
}

// ---- Statements

Status continue_sequential(lub& unit, ItemList items) {
  // The state must already have been made, by start_sequential() or read_short_record().
  auto& record = statement_state<InputRecord>(unit);
  // Leaves on paused as well as on failure, so the record is finished only after the last part of
  // the list.
  if (Status s = get_items(unit, record, items)) return s;
  switch (record.layout) {
    case Layout::blocked: return end_blocked_input(unit, record.block);
    case Layout::segmented: return end_segmented_input(unit, record.offset);
    default: return finish_input_record(unit);
  }
}

Status continue_direct(lub& unit, ItemList items) {
  if (Status s = get_items(unit, statement_state<InputRecord>(unit), items)) return s;
  return update_associated_variable(unit);
}

// The common record, VARIABLE and whole in the buffer, is read without the statement's state as
// long as the list takes scalars that lie in it as in memory; whatever comes after them goes the
// general road from there.
bool read_short_record(lub& unit, ItemList items, Status& status) {
  // read_whole_variable_record() is asked last because it takes up the record. Once it has agreed,
  // this function must answer true, or start_sequential() would read another record. The status
  // counts only with that answer, and may be a failure or paused.
  if (unit.convert_active || sequential_layout(unit) != Layout::plain ||
      !read_whole_variable_record(unit)) {
    return false;
  }
  const auto get = [](const char* cursor, char* variable, size_t size) {
    copy_bytes(variable, cursor, size);
  };
  items = move_leading_scalars(unit, items, get);
  if (items.at_end()) [[likely]] {
    status = ok;
  } else {
    // The layout is enough here, as a plain record uses neither block nor offset.
    new_statement_state<InputRecord>(unit).layout = Layout::plain;
    status = continue_sequential(unit, items);
  }
  return true;
}

Status start_sequential(lub& unit) {
  InputRecord& record = new_statement_state<InputRecord>(unit);
  record.layout = sequential_layout(unit);
  // Noted before read_next_record() moves the unit on; end_segmented_input() needs it when the
  // list is done.
  if (record.layout == Layout::segmented) record.offset = logical_pos(unit);
  if (Status s = read_next_record(unit)) return s;
  switch (record.layout) {
    case Layout::blocked: return start_blocked_input(unit, record.block);
    case Layout::segmented: return start_segmented_input(unit);
    default: return ok;
  }
}

Status read_sequential(lub& unit, ItemList items) {
  if (Status s = require_unformatted(unit)) return s;
  if (Status s = require_sequential(unit)) return s;
  if (Status s = refuse_modes(unit, modes_of_formatted_input)) return s;
  if (Status s = seek_to_requested_position(unit, msg::write_error)) return s;
  if (Status s = ok; read_short_record(unit, items, s)) return s;
  if (for_item_info item; is_whole_long_record(unit, items, item)) {
    return read_whole_record(unit, item, read_fixed_record_into);
  }
  if (Status s = start_sequential(unit)) return s;
  return continue_sequential(unit, items);
}

Status read_direct(lub& unit, int64_t record, ItemList items) {
  if (Status s = require_unformatted(unit)) return s;
  if (Status s = require_direct(unit, record)) return s;
  if (Status s = refuse_modes(unit, modes_of_formatted_input)) return s;
  // The routines that fetch the record are given only the unit, so the number has to be stored
  // there first.
  unit.rec_number = record;
  if (for_item_info item; is_whole_long_record(unit, items, item)) {
    if (Status s = read_whole_record(unit, item, read_direct_record_into)) return s;
    return update_associated_variable(unit);
  }
  // Made before the items are read, because for_read_dir_xmit() may have to pick the statement up
  // from it.
  new_statement_state<InputRecord>(unit).layout = Layout::direct;
  if (Status s = for__get_d(unit)) return s;
  return continue_direct(unit, items);
}

constexpr StatementForm sequential_form = {
    StatementKind::read,
    {"for_rseq", 165},
    {Access::sequential, OpenStatus::old, Form::unformatted}};
constexpr StatementForm direct_form = {
    StatementKind::read, {"for_rdir", 168}, {Access::direct, OpenStatus::old, Form::unformatted}};

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t for_read_seq(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                     const for_item_desc* items, const uint64_t* slots, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, slots)};
  return run_statement(call, sequential_form, [&](lub& held) {
    return read_sequential(held, {items, slots});
  });
}

// Carries on with a further part of the list, in the record that the earlier call left open; the
// block leads back to the statement.
int32_t for_read_seq_xmit(for_io_stmt_block* block, const for_item_desc* items,
                          const uint64_t* slots) {
  return continue_statement(block, sequential_form, [&](lub& held) {
    return continue_sequential(held, {items, slots});
  });
}

int32_t for_read_dir(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                     const for_item_desc* items, const uint64_t* slots, int64_t record, ...) {
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, record)};
  return run_statement(call, direct_form, [&](lub& held) {
    return read_direct(held, record, {items, slots});
  });
}

int32_t for_read_dir_xmit(for_io_stmt_block* block, const for_item_desc* items,
                          const uint64_t* slots) {
  return continue_statement(block, direct_form, [&](lub& held) {
    return continue_direct(held, {items, slots});
  });
}
