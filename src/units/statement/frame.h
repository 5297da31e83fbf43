// The frame of every I/O statement: it acquires the unit, takes the flags and keywords, connects
// the unit if need be, runs the statement's own work, and then either releases the unit or takes
// the error exit. The work answers a Status and never does either itself.
#pragma once

#include <cstdarg>

#include "units/lub.h"
#include "units/statement/keywords.h"
#include "units/table/unit_table.h"

namespace tavrun {

constexpr for_io_stmt_flags valid_flags(for_io_stmt_flags flags) {
  return flags & FOR_IO_HIGH_BITS ? flags : flags & UINT32_MAX;
}

// The arguments that all entry points have in common.
struct Call {
  for_io_stmt_block* block;
  int32_t unit;
  for_io_stmt_flags flags;
  KeyedList keywords = {};     // the extended keyword list
  std::span<char> iomsg = {};  // of a statement that names it in a keyed list of its own
};

// The extended keyword list of a variadic entry point whose last named parameter is `last`.
#define TAVRUN_EXTENDED_KEYWORDS(flags, last)                      \
  __extension__({                                                  \
    ::tavrun::KeyedList list_ = {};                                \
    if (::tavrun::valid_flags(flags) & FOR_IO_EXTENDED_KEYWORDS) { \
      std::va_list rest_;                                          \
      va_start(rest_, last);                                       \
      list_.keys = va_arg(rest_, const for_key_desc*);             \
      list_.slots = va_arg(rest_, const uint64_t*);                \
      va_end(rest_);                                               \
    }                                                              \
    list_;                                                         \
  })

// How a statement connects a unit that it finds unconnected. It does not if `access` is unset.
struct ImplicitOpen {
  Access access = Access::unset;
  OpenStatus status = OpenStatus::unset;
  Form form = Form::unset;
};

// What is the same for all statements of one entry point.
struct StatementForm {
  StatementKind kind;
  KeywordRules keyword_rules = {};
  ImplicitOpen implicit_open = {};
  const char* internal_name = nullptr;  // the file name in the messages of an internal file
};

// The conventions that a statement's flags state.
UnitOptions options_of(for_io_stmt_flags flags);

// Gives a unit the conventions of the statement that is about to connect it.
void take_unit_options(lub& unit, for_io_stmt_flags flags);

// Connects a unit with the conventions of the statement that holds it.
[[nodiscard]] Status connect_implicitly(lub& unit, const ImplicitOpen& how);

// Writes out a partial record on the unit's file unless the statement that holds the unit
// continues it or leaves it alone. The frame does this; so must whoever acquires a unit without it.
[[nodiscard]] Status process_existing_lub(lub& unit);

// The steps of run_statement() and continue_statement().
[[nodiscard]] Status begin_statement(lub& unit, const Call& call, const StatementForm& form);

// The statement's flags, and its IOMSG variable if it names one in a list of its own: the hold
// began without one.
inline void take_call(lub& unit, const Call& call) {
  unit.stmt_flags = valid_flags(call.flags);
  if (!call.iomsg.empty()) unit.iomsg = call.iomsg;
}

// Sets the conventions of an internal file's block from the statement's flags.
void take_internal_conventions(lub& unit, const char* name);

// The internal file's part of begin_statement(). The block has served other statements; these
// are all of its fields that this one relies on. The conventions stay as the last statement left
// them, since it restored any modes that it changed, so a loop sets them once. The modes come from
// the flags as the options do, and not from the options just stored: reading back bytes that were
// written one by one would stall the statement.
inline void begin_internal_statement(lub& unit, const Call& call, const StatementForm& form) {
  take_call(unit, call);
  const for_io_stmt_flags flags = valid_flags(call.flags);
  unit.file_name = form.internal_name;
  unit.rec_number = 0;
  if (!unit.int_prepared || unit.int_prepared_flags != flags ||
      unit.int_prepared_name != form.internal_name) [[unlikely]] {
    take_internal_conventions(unit, form.internal_name);
  }
}

// These leave a unit that stands at its end of file there.
constexpr bool keeps_end_of_file(StatementKind kind) {
  return kind == StatementKind::endfile || kind == StatementKind::eof ||
         kind == StatementKind::flush || kind == StatementKind::wait ||
         kind == StatementKind::inquire || kind == StatementKind::open ||
         kind == StatementKind::pause;
}

// conclude_statement() for a statement that paused or failed.
int32_t conclude_unfinished_statement(lub& unit, Status status);

// Releases the unit of a statement that is complete, or takes the error exit: the entry point's
// result. A statement that paused keeps its unit.
inline int32_t conclude_statement(lub& unit, Status status) {
  if (status != ok) [[unlikely]]
    return conclude_unfinished_statement(unit, status);
  unit.stmt_form = nullptr;
  if (!keeps_end_of_file(unit.stmt_kind)) unit.at_eof = false;
  for__release_lun(unit);
  return 0;
}

// The error exit of a statement that has no unit to hold.
int32_t fail_without_unit(const Call& call, Status status);

// An _xmit call whose statement was begun by an entry of another family: message 8.
[[noreturn]] void refuse_other_family(const StatementForm& form);

// One call of an entry point. `work(lub&)` answers ok when the statement is complete, `paused`, or
// a message. The result is the entry point's. A statement that pauses is marked with its form, for
// its _xmit calls to find.
template <typename Work>
int32_t run_statement(const Call& call, const StatementForm& form, Work work) {
  // The common statement: what begin_statement() would find is known once the unit is held.
  lub* const ready = call.keywords.keys == nullptr
                         ? acquire_ready_unit(call.unit, call.block, form.kind)
                         : nullptr;
  if (ready != nullptr) [[likely]] {
    ready->stmt_form = &form;
    take_call(*ready, call);
    return conclude_statement(*ready, work(*ready));
  }
  lub* unit = nullptr;
  if (Status s = for__acquire_lun(call.unit, unit, call.block, form.kind)) [[unlikely]] {
    return fail_without_unit(call, s);
  }
  unit->stmt_form = &form;
  const Status status = begin_statement(*unit, call, form);
  return conclude_statement(*unit, status == ok ? work(*unit) : status);
}

// run_statement() for an entry point of an internal file. The common statement, which names no
// extended keyword and finds a block that this thread gave back, is held, begun and released here
// with only the stores that it needs; one that fails or pauses ends as run_statement() ends it, and
// any other goes the general way.
template <typename Work>
int32_t run_internal_statement(const Call& call, const StatementForm& form, Work work) {
  lub* unit = form.internal_name != nullptr && call.keywords.keys == nullptr
                  ? acquire_idle_internal_unit(call.block, form.kind)
                  : nullptr;
  if (unit == nullptr) [[unlikely]]
    return run_statement(call, form, work);
  unit->stmt_form = &form;
  begin_internal_statement(*unit, call, form);
  const Status status = work(*unit);
  if (status != ok) [[unlikely]]
    return conclude_statement(*unit, status);
  unit->stmt_form = nullptr;
  unit->at_eof = false;
  end_hold(*unit);
  return 0;
}

// One call of an _xmit entry, whose family `form` is. It does nothing for a statement that has
// failed already, and it reads the statement's state only if one of its own family wrote it.
template <typename Work>
int32_t continue_statement(for_io_stmt_block* block, const StatementForm& form, Work work) {
  lub* unit = unit_of(block);
  if (unit == nullptr) return 0;
  if (unit->stmt_form != &form) [[unlikely]]
    refuse_other_family(form);
  return conclude_statement(*unit, work(*unit));
}

}  // namespace tavrun
