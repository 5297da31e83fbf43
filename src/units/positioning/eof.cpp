// The EOF function.
#include <algorithm>

#include "tavrun/positioning.h"
#include "units/positioning/end_file_record.h"
#include "units/positioning/form.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/input.h"
#include "units/records/layouts.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

constexpr StatementForm eof_form = positioning_form(StatementKind::eof, "for_endfile", 632);

bool end_file_record_at(lub& unit, int64_t position) {
  const std::string_view record = end_file_record(unit);
  if (record.empty()) return false;
  char bytes[2 * length_word_size + sizeof end_file_byte];
  size_t got = 0;
  if (!read_at(unit, bytes, sizeof bytes, position, got)) return false;

  std::string_view found(bytes, got);
  // Under FORTRAN carriage control the line before it may still be owed its line feed.
  const bool line_open = unit.formatted && unit.file_info->line_open();
  if (line_open && found.starts_with('\n')) found.remove_prefix(1);
  return found.size() >= record.size() && std::equal(record.begin(), record.end(), found.begin());
}

bool file_ends_here(lub& unit) {
  struct stat64 info;
  if (!follow_descriptor(unit) || !stat_descriptor(unit, info)) return false;
  const int64_t position = logical_pos(unit);
  if (unit.file_kind != FileKind::blocked_sequential) {
    return position >= info.st_size || end_file_record_at(unit, position);
  }
  return position + unit.k_byte_pending + int64_t{sizeof blocked_end_byte} >= info.st_size;
}

// A pipe or a terminal has ended only when a read says so. What that brings waits in the buffer.
bool input_has_ended(lub& unit) {
  const bool is_output = unit.write_only || (!unit.ra_held && logical_pos(unit) != 0);
  if (is_output) return true;
  if (unit.read_partial) return false;
  return begin_reading(unit) == ok && move_unit_to(unit, logical_pos(unit)) &&
         fill_buffer(unit, 1) == ok && unit.ra_left == 0;
}

Status test_end_of_file(lub& unit, int32_t& answer) {
  // The result is a LOGICAL, in which a program could not tell an error from true. A file that
  // cannot be examined has not ended, so that the program goes on to a READ, which can report it.
  unit.stmt_flags &= ~FOR_IO_TAKES_ERRORS;
  if (!unit.connected) return msg::unknown_unit_number;
  if (unit.file_kind == FileKind::standard_output) return msg::eof_on_terminal;
  if (unit.at_eof || (unit.seekable ? file_ends_here(unit) : input_has_ended(unit))) {
    answer = unit.options.true_is_one ? 1 : -1;
  }
  unit.saved_errno = 0;
  return ok;
}

}  // namespace
}  // namespace tavrun

int32_t for_eof(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags, ...) {
  using namespace tavrun;
  const Call call = {block, unit, flags, TAVRUN_EXTENDED_KEYWORDS(flags, flags)};
  int32_t answer = 0;
  const int32_t failure =
      run_statement(call, eof_form, [&](lub& held) { return test_end_of_file(held, answer); });
  return failure != 0 ? failure : answer;
}
