// STOP, ERROR STOP and abort.
#include "tavrun/stop.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/diagnostics.h"
#include "core/ending.h"
#include "core/messages.h"
#include "program/whole_records.h"
#include "units/records/buffer.h"
#include "units/records/output.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// A STOP that the shut-down of this thread's STOP reaches ends the process at once. It is only a
// guard against re-entry on this thread, which a library worker that runs a queued STOP beside the
// owner of the end needs as well: who ends the process is `for__ending`'s.
constinit thread_local bool stop_under_way = false;

void report_signaling_exceptions() {
  constexpr std::pair<int, Status> warnings[] = {{FE_DIVBYZERO, msg::divide_by_zero_signaling},
                                                 {FE_INVALID, msg::invalid_signaling},
                                                 {FE_OVERFLOW, msg::overflow_signaling},
                                                 {FE_UNDERFLOW, msg::underflow_signaling}};
  const int signaling = std::fetestexcept(FE_ALL_EXCEPT);
  for (const auto& [exception, warning] : warnings) {
    if (signaling & exception) issue_diagnostic(warning);
  }
}

// A program's last words are not cut, whatever the unit's record length.
Status put_whole(lub& unit, std::string_view text) {
  const size_t end = unit.buf_cursor - unit.buf_base + text.size();
  if (end > unit.buf_size) {
    if (Status s = resize_buffer(unit, end)) return s;
  }
  unit.rec_limit = std::max(unit.rec_limit, unit.buf_base + end);
  return put_text(unit, text);
}

Status end_record(lub& unit) { return unit.formatted ? for__put_sf(unit) : for__put_su(unit); }

// Answers as an I/O statement does.
int32_t announce_stop(std::string_view text, for_io_stmt_flags flags, bool is_error) {
  const bool dos_style = (flags & FOR_IO_DOS_STYLE) != 0;
  if (text.empty() && !dos_style) return 0;

  char prefix[64] = "";
  if (dos_style && (is_error || text.empty())) {
    format_message(prefix, is_error ? msg::return_code : msg::stop_text);
  }
  constexpr StatementForm form = {
      .kind = StatementKind::stop,
      .implicit_open = {Access::sequential, OpenStatus::unknown, Form::formatted}};
  return run_statement({nullptr, dos_style ? FOR_UNIT_STDOUT : FOR_UNIT_STDERR, flags}, form,
                       [&](lub& unit) { return write_whole_records(unit, prefix, text); });
}

}  // namespace

Status write_whole_records(lub& unit, std::string_view prefix, std::string_view text) {
  const bool has_control = unit.formatted && unit.carriage_control == CarriageControl::fortran;
  const bool fixed = unit.record_type == RecordType::fixed && unit.recl != 0;
  if (Status s = start_record(unit)) return s;
  size_t room = fixed ? unit.recl : SIZE_MAX;
  for (std::string_view piece : {std::string_view(has_control ? " " : ""), prefix, text}) {
    while (!piece.empty()) {
      if (room == 0) {
        if (Status s = end_record(unit)) return s;
        if (Status s = start_record(unit)) return s;
        room = unit.recl;
      }
      const size_t part = std::min(room, piece.size());
      if (Status s = put_whole(unit, piece.substr(0, part))) return s;
      piece.remove_prefix(part);
      room -= part;
    }
  }
  return end_record(unit);
}

}  // namespace tavrun

int32_t for_stop_core(const char* text, int32_t length, for_io_stmt_flags flags, int32_t code,
                      int32_t is_error) {
  using namespace tavrun;
  const int status = is_error == 1 ? failure_status(code) : EXIT_SUCCESS;
  // From here on, the text and the closing units are this thread's alone.
  begin_the_end(EndReport::bare);
  if (std::exchange(stop_under_way, true)) leave_process(claim_exit_status(status));
  if (valid_flags(flags) & FOR_IO_REPORT_IEEE) report_signaling_exceptions();
  if (const int32_t iostat = announce_stop({text, size_t(std::max(length, 0))}, flags, is_error)) {
    stop_under_way = false;  // the program goes on, and its next STOP must close the units
    give_back_the_end();
    return iostat;
  }
  const int claimed = claim_exit_status(status);
  for__exit_handler();
  leave_process(claimed);
}

int32_t for_stop(const char* text, int32_t length) {
  return for_stop_core(text, length, 0, 0, false);
}

int32_t for_error_stop(const char* text, int32_t length, for_io_stmt_flags flags, int32_t code,
                       int32_t code_given) {
  for_stop_core(text, length, flags, code_given ? code : FOR_ERROR_STOP_STATUS, true);
  return -1;
}

int32_t for_abort(const char* text, int32_t length) {
  for_stop_core(text, length, 0, FOR_ABORT_STATUS, true);
  return 0;
}
