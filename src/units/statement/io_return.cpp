// The error exit of statements, and the record of it that ERRSNS reads.
#include "units/statement/io_return.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/diagnostics.h"
#include "core/messages.h"
#include "core/process_state.h"
#include "core/text.h"
#include "platform/text_buffer.h"
#include "tavrun/errsns.h"
#include "units/async/async_units.h"
#include "units/async/error_exit.h"
#include "units/connection/close.h"
#include "units/records/output.h"
#include "units/statement/frame.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

// A namelist READ says where in the file it has failed.
void add_line_and_position(const lub& unit, Subject& subject) {
  if (!unit.nml_read || unit.file_name == nullptr || *unit.file_name == '\0') return;
  char line[sizeof "-9223372036854775808"];
  TextBuffer(line).print("%ld", unit.rec_number - 1);
  format_message(std::span(subject.file).subspan(std::strlen(subject.file)), msg::line_and_position,
                 {line, int32_t(unit.buf_cursor - unit.tab_origin)});
}

// Calls `use` with the arguments that the subject's message takes.
template <typename Use>
void with_arguments(const Subject& subject, Use use) {
  using Arguments = std::initializer_list<MessageArgument>;
  if (subject.specifier != nullptr)
    return use(Arguments{subject.specifier, subject.unit, subject.file});
  use(Arguments{subject.unit, subject.file});
}

void record_for_errsns(const ErrorSite& site, int32_t iostat, const Subject& subject) {
  if (on_worker()) return;  // the record is the program's, which may be reading it
  ProcessState& state = for__static_threadstor_private;
  state.errsns = {iostat, site.saved_errno, 0, site.unit, 0};
  if (subject.specifier != nullptr) {
    TextBuffer(state.specifier_name).append(subject.specifier);
  }
}

// What the statement answers if it takes the condition.
std::optional<int32_t> taken_as(for_io_stmt_flags flags, const Condition& condition) {
  auto has = [flags](for_io_stmt_flags flag) { return (flags & flag) != 0; };
  const bool is_error = !condition.is_end_of_file() && !condition.is_end_of_record();
  if (is_error && has(FOR_IO_TAKES_ERRORS)) return condition.iostat;
  if (condition.message == msg::output_conversion && has(FOR_IO_QUIET_OVERFLOW)) {
    return condition.iostat;
  }
  const bool runs_out = condition.is_end_of_file() || condition.message == msg::too_many_records;
  if (runs_out && has(FOR_IO_TAKES_END)) return FOR_IOSTAT_END;
  if (condition.is_end_of_record() && has(FOR_IO_TAKES_EOR)) return FOR_IOSTAT_EOR;
  return std::nullopt;
}

void report_errno(int32_t saved_errno) {
  if (saved_errno != 0) report_system_error(saved_errno);
}

// Lets the diagnostic start on a line of its own. `failing` is the failed statement's unit, if any.
void end_line_on_standard_streams(const lub* failing) {
  if (on_worker()) return;  // the program may be using them, for any length of time
  const TableGuard table;
  for (int32_t number : standard_output_units) {
    lub* unit = find_unit(number);
    if (unit == nullptr || unit->file_kind != FileKind::standard_output) continue;
    if (unit != failing && is_in_mid_statement(*unit)) continue;
    if (unit->file_info == nullptr || !unit->file_info->line_open()) continue;
    if (end_open_line(*unit) != ok) report_errno(std::exchange(unit->saved_errno, 0));
    return;
  }
}

// The steps that follow the unit's cleanup: ERRSNS, then IOMSG or the report.
int32_t finish_error_exit(const ErrorSite& site, const Condition& condition, const Subject& subject,
                          std::optional<int32_t> taken) {
  record_for_errsns(site, condition.iostat, subject);
  if (taken) {
    fill_iomsg(site.iomsg, *taken > 0 ? condition.iostat : condition.message, subject);
    return *taken;
  }
  report_errno(site.saved_errno);
  report_condition(site.iomsg, condition.message, subject);
  return condition.message;
}

template <typename Integer>
void hand_out_errsns(Integer* io_err, Integer* sys_err, Integer* stat, Integer* unit,
                     Integer* cond) {
  const for_errsns_record record = std::exchange(for__static_threadstor_private.errsns, {});
  if (io_err != nullptr) *io_err = Integer(uint16_t(record.io_err));
  if (sys_err != nullptr) *sys_err = Integer(record.sys_err);
  if (stat != nullptr) *stat = Integer(record.stat);
  if (unit != nullptr) *unit = Integer(record.unit);
  if (cond != nullptr) *cond = Integer(record.cond);
}

}  // namespace

Condition::Condition(Status status) : message(message_of(status)), iostat(iostat_of(status)) {
  if (iostat != 0) return;
  const bool wrong_access =
      message == msg::stream_not_allowed ||
      (message >= msg::unformatted_on_formatted && message <= msg::sequential_on_direct);
  iostat = wrong_access ? Status{msg::mixed_access_modes} : message;
}

ErrorSite site_of(const lub& unit) {
  ErrorSite site = {unit.unit, unit.stmt_flags, unit.iomsg, unit.saved_errno, unit.spec_text};
  if (unit.file_name != nullptr) {
    std::memcpy(site.file_name, unit.file_name, strnlen(unit.file_name, PATH_MAX));
  }
  return site;
}

namespace {

void name_file(char (&file)[longest_message], const char* name) {
  if (name == nullptr || *name == '\0') {
    TextBuffer(file).print("\"%s\"", message_text(msg::unknown));
  } else {
    TextBuffer(file).append({name, strnlen(name, PATH_MAX)});
  }
}

}  // namespace

Subject::Subject(int32_t number, const lub* block, Status message) : unit(number) {
  if (block != nullptr && names_a_specifier(message)) specifier = block->spec_text;
  name_file(file, block != nullptr ? block->file_name : nullptr);
}

Subject::Subject(const ErrorSite& site, Status message) : unit(site.unit) {
  if (names_a_specifier(message)) specifier = site.specifier;
  name_file(file, site.file_name);
}

// A failed WRITE gives up its record, and a failed READ the rest of its. Asterisks in a field are
// no reason to, and neither is the failure of a statement that transfers nothing.
void drop_unfinished_record(lub& unit, Status message) {
  if (unit.stepped_back) count_record(unit);
  if (unit.is_internal() || message == msg::output_conversion) return;
  if (unit.stmt_kind == StatementKind::text_write) let_go_of_partial_record(unit);
  if (!owns_partial_record(unit)) unit.write_pending = unit.partial_pending = false;
  unit.read_partial = false;
}

void clean_up(lub& unit, Cleanup cleanup) {
  unit.saved_errno = 0;
  if (cleanup == Cleanup::discard) discard_connection(unit);
  if (cleanup != Cleanup::none) for__release_lun(unit);
}

void fill_iomsg(std::span<char> iomsg, Status message, const Subject& subject) {
  if (iomsg.empty()) return;
  with_arguments(subject, [&](auto arguments) {
    char text[longest_message];
    const size_t length = format_message(text, message, arguments);
    copy_blank_padded(iomsg.data(), iomsg.size(), {text, length});
  });
}

void report_condition(std::span<char> iomsg, Status message, const Subject& subject) {
  for__user_iomsg_buf = iomsg.data();
  for__user_iomsg_len = iomsg.size();
  with_arguments(subject, [&](auto arguments) { issue_diagnostic(message, arguments); });
  for__user_iomsg_buf = nullptr;
  for__user_iomsg_len = 0;
}

int32_t for__io_return(Cleanup cleanup, Status status, lub& unit) {
  if (unit.aio_state != nullptr) return fail_on_asynchronous_unit(cleanup, status, unit);
  const Condition condition(status);
  const ErrorSite site = site_of(unit);
  Subject subject(site, condition.message);
  add_line_and_position(unit, subject);
  drop_unfinished_record(unit, condition.message);

  const std::optional<int32_t> taken = taken_as(site.flags, condition);
  // The unit stands at the end of its file, unless what it met was an end-file record it passed.
  if (taken && *taken <= 0) unit.at_eof = *taken == FOR_IOSTAT_END && !passed_end_file_record(unit);
  if (!taken) end_line_on_standard_streams(&unit);
  clean_up(unit, cleanup);
  return finish_error_exit(site, condition, subject, taken);
}

int32_t take_error_exit(const ErrorSite& site, Status status) {
  const Condition condition(status);
  const Subject subject(site, condition.message);
  const std::optional<int32_t> taken = taken_as(site.flags, condition);
  if (!taken) end_line_on_standard_streams(nullptr);
  return finish_error_exit(site, condition, subject, taken);
}

}  // namespace tavrun

void for_errsns(int32_t* io_err, int32_t* sys_err, int32_t* stat, int32_t* unit, int32_t* cond) {
  tavrun::hand_out_errsns(io_err, sys_err, stat, unit, cond);
}

void for_errsns_w(int16_t* io_err, int16_t* sys_err, int16_t* stat, int16_t* unit, int16_t* cond) {
  tavrun::hand_out_errsns(io_err, sys_err, stat, unit, cond);
}

void for_errsns_load(int32_t io_err, int32_t sys_err, int32_t stat, int32_t unit, int32_t cond) {
  tavrun::for__static_threadstor_private.errsns = {io_err, sys_err, stat, unit, cond};
}
