// Connecting a unit to a descriptor that the program holds.
#include <algorithm>
#include <cctype>
#include <cerrno>

#include "core/text.h"
#include "units/connection/close.h"
#include "units/connection/connect.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// Each option has to match a whole text, keyword and value together. The chain stops at the first
// match; false means that the option is unknown and `spec` is unchanged.
bool take_option(std::string_view option, for_open_spec_block& spec) {
  auto take = [option](std::string_view text, auto& field, auto value) {
    if (equal_ignoring_case(option, text)) field = value;
    return equal_ignoring_case(option, text);
  };
  return take("NEWLINE=YES", spec.carriage_control, CarriageControl::list) ||
         take("NEWLINE=NO", spec.carriage_control, CarriageControl::none) ||
         take("BLANK=ZERO", spec.modes.blank, Blank::zero) ||
         take("BLANK=NULL", spec.modes.blank, Blank::null) ||
         take("FORM=FORMATTED", spec.form, Form::formatted) ||
         take("FORM=UNFORMATTED", spec.form, Form::unformatted) ||
         take("STATUS=OLD", spec.status, OpenStatus::old) ||
         take("STATUS=SCRATCH", spec.status, OpenStatus::unknown) ||
         take("STATUS=UNKNOWN", spec.status, OpenStatus::unknown);
}

// Answers 0 or an errno.
int32_t take_options(std::string_view options, for_open_spec_block& spec) {
  const HeapBlock<char> copy(options.size() + 1);
  if (!copy) return ENOMEM;
  // Blanks go wherever they stand, so "form = unformatted, blank = zero" is read as
  // "form=unformatted,blank=zero".
  char* const end = std::remove_copy_if(options.begin(), options.end(), copy.get(),
                                        [](char c) { return std::isspace(uint8_t(c)) != 0; });
  for (char* option = copy.get(); option < end;) {
    char* const comma = std::find(option, end, ',');
    // Two commas in a row leave an empty option, which is unknown and gives EINVAL; an empty text
    // has no options and succeeds.
    if (!take_option({option, comma}, spec)) return EINVAL;
    // After the last option this is end + 1, which the extra byte of the copy keeps a valid
    // pointer.
    option = comma + 1;
  }
  // Done after the loop, so that FORM=UNFORMATTED cancels NEWLINE= in whichever order they come.
  if (spec.form == Form::unformatted) spec.carriage_control = CarriageControl::unset;
  return 0;
}

bool connect_descriptor(const for_open_spec_block& spec, lub& unit) {
  if (unit.connected || unit.define_file_given) return false;
  take_unit_options(unit, FOR_IO_STD_STYLE);
  if (for__open_proc(spec, unit) == ok) return true;
  // An attempt refused before `connecting` was set has built nothing that needs discarding.
  if (unit.connecting) discard_connection(unit);
  unit.saved_errno = 0;
  return false;
}

}  // namespace
}  // namespace tavrun

int32_t for_fdopen(int32_t fd, int32_t unit, const char* options, uint64_t options_length) {
  using namespace tavrun;
  if (fd < 0) return EBADF;
  for_open_spec_block spec = {};
  spec.descriptor = fd;
  spec.status = OpenStatus::unknown;
  // The options are read before the unit is acquired, so a mistake in them touches no unit.
  if (const int32_t error = take_options({options, options_length}, spec)) return error;

  lub* held = nullptr;
  if (for__acquire_lun(unit, held, nullptr, StatementKind::open) != ok) return EBADF;
  const bool connected = connect_descriptor(spec, *held);
  // The unit is released after success and failure alike, since connect_descriptor() reports a
  // failure by its result.
  for__release_lun(*held);
  return connected ? 0 : EBADF;
}
