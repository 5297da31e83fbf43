// Holding a unit outside a statement.
#include "units/positioning/held_unit.h"

#include "units/connection/close.h"
#include "units/connection/connect.h"
#include "units/statement/frame.h"

namespace tavrun {

// Acquires a unit for the lifetime of the object and releases it in the destructor. If acquiring
// fails, unit_ stays null and nothing is released; if the check after it fails, the unit is still
// released although failure_ is set.
HeldUnit::HeldUnit(int64_t number, StatementKind kind) : number_(number) {
  lub* unit = nullptr;
  failure_ = for__acquire_lun(int32_t(number), unit, nullptr, kind);
  if (failure_ != ok) return;
  unit_ = unit;
  failure_ = process_existing_lub(*unit);
}

HeldUnit::~HeldUnit() {
  if (unit_ == nullptr) return;
  unit_->saved_errno = 0;  // or the next statement that fails would name it as its cause
  for__release_lun(*unit_);
}

bool HeldUnit::connect_standard_unit(OpenStatus status) {
  const bool standard =
      number_ == FOR_UNIT_STDERR || number_ == FOR_UNIT_STDIN || number_ == FOR_UNIT_STDOUT;
  // A unit that is already connected keeps its connection and options.
  if (failure_ != ok || unit_->connected || !standard) return connected();

  UnitOptions& options = unit_->options;
  options.std_style = true;
  // The chain copies dos_style into the six others, so they are all on or all off with it.
  options.true_is_one = options.dos_open_rules = options.alt_list_widths = options.blocked_default =
      options.no_character_separator = options.cmdline_names = options.dos_style;
  if (for__open_default(*unit_, Access::sequential, status, Form::formatted) == ok) return true;
  // A failed open can leave the unit half connected, which must be undone before its release.
  if (unit_->connecting) discard_connection(*unit_);
  return false;
}

}  // namespace tavrun
