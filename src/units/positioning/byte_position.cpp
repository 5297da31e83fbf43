// The portability routines that treat a unit as its descriptor: ask for it, move it, commit it.
#include <unistd.h>

#include <cstring>

#include "tavrun/portability.h"
#include "units/positioning/flush.h"
#include "units/positioning/held_unit.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/layouts.h"
#include "units/records/output.h"

namespace tavrun {
namespace {

static_assert(FOR_SEEK_START == SEEK_SET && FOR_SEEK_CURRENT == SEEK_CUR &&
              FOR_SEEK_END == SEEK_END);

bool seek_unit(lub& unit, int64_t offset, int origin) {
  // An offset from here counts from where the unit stands now, as its position query answers,
  // and not from where finishing a blocked file's end byte leaves the descriptor.
  if (origin == SEEK_CUR && unit.seekable && offset != 0) {
    if (!follow_descriptor(unit)) return false;
    offset += logical_pos(unit);
    origin = SEEK_SET;
  }
  if (finish_writing(unit) != ok) return false;
  if (unit.seekable) {
    if (for__flush_readahead(unit) != ok || flush_unit(unit) != ok) return false;
    if (!move_descriptor(unit, offset, origin)) return false;
  } else if (offset != 0 || origin != SEEK_CUR) {
    return false;
  }

  // Records are numbered from 1: the one that starts at offset 0 is the first.
  unit.rec_number =
      unit.acc_direct ? unit.file_pos / int64_t(unit.recl) + 1 : unknown_record_number;
  unit.position_asis = unit.at_eof = false;
  unit.k_byte_pending = unit.file_kind == FileKind::blocked_sequential && logical_pos(unit) == 0;
  note_moved_by_program(unit);
  return true;
}

int32_t flush_by_number(int32_t number, bool to_disk) {
  const HeldUnit held(number, StatementKind::flush);
  if (!held.connected() || flush_unit(*held) != ok) return 0;
  return !to_disk || !(*held).seekable || commit_to_disk(*held);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t __qzportlib_d_gethandle(int64_t unit, char* name, int64_t* length) {
  HeldUnit held(unit, StatementKind::inquire);
  if (!held.connect_standard_unit(OpenStatus::unknown)) return FOR_PORT_FAILED;
  const lub& connection = *held;
  const auto name_length = int64_t(std::strlen(connection.file_name));
  if (name != nullptr && name_length < *length) {
    std::memcpy(name, connection.file_name, name_length + 1);
    *length = name_length;
  }
  return connection.fd;
}

int32_t __qzportlib_set_posix_io_flag() { return 1; }

int64_t __qzportlib_d_curpos_i8(int32_t unit) {
  const HeldUnit held(unit, StatementKind::tell);
  const bool known = held.connected() && (*held).seekable && follow_descriptor(*held);
  return known ? logical_pos(*held) : int64_t{FOR_PORT_FAILED};
}

int64_t __qzportlib_d_curpos(int32_t unit) {
  const int64_t position = __qzportlib_d_curpos_i8(unit);
  return position > INT32_MAX ? int64_t{FOR_PORT_FAILED} : position;
}

int64_t __qzportlib_d_fseek_i8(int32_t unit, int64_t offset, int64_t origin) {
  if (origin < FOR_SEEK_START || origin > FOR_SEEK_END) return FOR_PORT_FAILED;
  const HeldUnit held(unit, StatementKind::seek);
  return held.connected() && seek_unit(*held, offset, int(origin)) ? 0 : FOR_PORT_FAILED;
}

int64_t __qzportlib_d_fseek(int32_t unit, int64_t offset, int64_t origin) {
  return __qzportlib_d_fseek_i8(unit, offset, origin);
}

int32_t flushqq_(const int32_t* unit) { return flush_by_number(*unit, false); }
int32_t commitqq_(const int32_t* unit) { return flush_by_number(*unit, true); }
