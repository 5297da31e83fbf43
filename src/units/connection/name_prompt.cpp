// The prompt for a file name. It has connections of its own, because the unit that is being named
// may be unit 5 or 6.
#include "units/connection/name_prompt.h"

#include <algorithm>

#include "core/messages.h"
#include "units/connection/close.h"
#include "units/connection/connect.h"
#include "units/connection/file_name.h"
#include "units/records/input.h"
#include "units/records/output.h"
#include "units/statement/frame.h"

namespace tavrun {
namespace {

// Holds a standard unit, and stands in for it with a connection to the same place.
class StandIn {
 public:
  StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  ~StandIn() {
    discard_connection(unit);
    if (held_ != nullptr) for__release_lun(*held_);
  }

  Status connect(int32_t number, StatementKind kind, const lub& named) {
    if (number != named.unit) {
      lub* real = nullptr;
      if (Status s = for__acquire_lun(number, real, nullptr, kind)) return s;
      held_ = real;
      if (Status s = process_existing_lub(*held_)) return s;
    }
    unit.unit = number;
    unit.options = named.options;
    unit.options.cmdline_names = false;
    for_open_spec_block spec = {};
    spec.status = OpenStatus::unknown;
    spec.buffered = YesNo::no;
    return for__open_proc(spec, unit);
  }

  lub unit = {};

 private:
  lub* held_ = nullptr;
};

Status write_prompt(lub& output, int32_t number) {
  char question[64];
  format_message(question, msg::unit_prompt, {number});
  output.carriage_control = CarriageControl::none;
  output.partial_pending = true;
  if (Status s = start_record(output)) return s;
  for (const char* part :
       {message_text(msg::enter_file_name), "\r\n", static_cast<const char*>(question)}) {
    if (Status s = put_text(output, part)) return s;
  }
  return for__put_sf(output);
}

}  // namespace

Status prompt_for_file_name(const lub& unit, std::span<char> answer) {
  StandIn output, input;
  if (Status s = output.connect(FOR_UNIT_STDOUT, StatementKind::write, unit)) return s;
  if (Status s = input.connect(FOR_UNIT_STDIN, StatementKind::read, unit)) return s;

  std::string_view line;
  while (line.empty()) {
    if (Status s = write_prompt(output.unit, unit.unit)) return s;
    if (Status s = for__get_s(input.unit)) return s;
    line = trimmed_name({input.unit.buf_cursor, input.unit.rec_limit});
  }
  if (line.size() >= answer.size()) return msg::bad_file_name;
  *std::copy(line.begin(), line.end(), answer.begin()) = '\0';
  return ok;
}

}  // namespace tavrun
