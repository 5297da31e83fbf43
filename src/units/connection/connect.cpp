// Connecting a unit. All that can be refused is checked before the file's contents are touched.
#include "units/connection/connect.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/environment.h"
#include "units/connection/file_name.h"
#include "units/connection/first_position.h"
#include "units/connection/properties.h"
#include "units/records/buffer.h"
#include "units/records/descriptor.h"
#include "units/records/output.h"
#include "units/table/file_table.h"

namespace tavrun {
namespace {

using Spec = const for_open_spec_block&;

constexpr int32_t creation_mode = 0666;

// Both mkostemp64(), which writes the finished name over the pattern, and a useropen routine take
// a plain char*; they work on the unit's own heap copy.
char* writable_name(const lub& unit) { return const_cast<char*>(unit.file_name); }

// Also sets the descriptor, if the unit is to use one that is open already.
Status name_unit(Spec spec, lub& unit) {
  FileName name;
  name.text[0] = '\0';
  if (!spec.descriptor) {
    const NameRequest request = {spec.file, spec.default_file, unit.disp_scratch};
    if (Status s = for__compute_filename(unit, request, name)) return s;
  }
  // A standard stream's descriptor is stored here, so that open_file() opens nothing; an ordinary
  // file gets no_descriptor. With a handed-in descriptor nothing has filled in `standard_stream`,
  // so it must not be read.
  unit.fd = spec.descriptor ? *spec.descriptor : name.standard_stream;

  const size_t size = std::strlen(name.text) + 1;
  char* copy = allocate<char>(size);
  if (copy == nullptr) return msg::out_of_memory;
  unit.file_name = static_cast<char*>(std::memcpy(copy, name.text, size));
  return ok;
}

// Under `old` a missing file fails with ENOENT, and so it does under `unknown` for a read-only
// unit outside dos_style. `replace` carries no O_TRUNC: go_to_first_position() empties the file
// later, so that one refused by lock_file() keeps its contents.
int32_t creation_flags(Spec spec, const lub& unit) {
  switch (spec.status) {
    case OpenStatus::old: return 0;
    case OpenStatus::unknown: return unit.readonly && !unit.options.dos_style ? 0 : O_CREAT;
    case OpenStatus::replace: return O_CREAT;
    default: return access(unit.file_name, F_OK) == 0 ? O_CREAT | O_EXCL : O_CREAT;
  }
}

int32_t try_open(Spec spec, const lub& unit, int32_t creation) {
  int32_t flags = creation | (unit.readonly ? O_RDONLY : unit.write_only ? O_WRONLY : O_RDWR);
  int32_t mode = creation != 0 ? creation_mode : 0;
  // The routine gets pointers to local copies of the flags, mode and number, so only its result
  // reaches the unit.
  if (spec.useropen != nullptr) {
    int32_t number = unit.unit;
    const auto length = int32_t(std::strlen(unit.file_name));
    return spec.useropen(writable_name(unit), &flags, &mode, &number, length);
  }
  // No command that the program runs inherits the descriptor.
  int32_t fd = 0;
  // A signal can interrupt an open that waits, on a FIFO for instance; it is then tried again.
  do {
    fd = open64(unit.file_name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A program that did not say what it will do with the file gets as much access as it may have.
int32_t open_named_file(Spec spec, lub& unit) {
  // Worked out once, before `readonly` can change below: a retry for an `unknown` file still
  // carries O_CREAT.
  const int32_t creation = creation_flags(spec, unit);
  int32_t fd = try_open(spec, unit, creation);
  const bool refused = fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  if (!refused || unit.options.compat_defaults || unit.readonly || unit.write_only) return fd;

  // try_open() derives the access from these flags, so they must change before each retry. If
  // read-write fails with EACCES, read-only is tried, and under dos_style write-only after that.
  unit.readonly = unit.no_write = true;
  fd = try_open(spec, unit, creation);
  if (fd >= 0 || !unit.options.dos_style) return fd;
  unit.readonly = unit.no_write = false;
  unit.write_only = true;
  return try_open(spec, unit, creation);
}

Status open_failure(lub& unit) {
  // errno is saved first, before another call can overwrite it.
  switch (unit.saved_errno = errno) {
    case ENOENT: return open_message(unit, msg::file_not_found, msg::dos_file_not_found);
    case ENXIO: return msg::no_such_device;
    case EACCES:
    case EROFS: return open_message(unit, msg::permission_denied, msg::access_not_allowed);
    case EEXIST: return open_message(unit, msg::file_exists, msg::file_already_exists);
    case ENOTDIR:
    case ENAMETOOLONG: return msg::bad_file_name;
    default: return msg::open_failure;
  }
}

Status open_file(Spec spec, lub& unit) {
  if (unit.fd != no_descriptor) return ok;
  unit.fd =
      unit.disp_scratch ? mkostemp64(writable_name(unit), O_CLOEXEC) : open_named_file(spec, unit);
  if (unit.fd < 0) return open_failure(unit);
  // Descriptors 0 to 2 from a useropen routine remain the program's; from 3 up the unit owns them,
  // as it owns whatever was opened here.
  unit.owns_descriptor = spec.useropen == nullptr || unit.fd > STDERR_FILENO;
  return ok;
}

Status lock_file(lub& unit) {
  if (unit.share_mode == ShareMode::unset || set_share_lock(unit, true)) return ok;
  const bool taken = unit.saved_errno == EACCES || unit.saved_errno == EAGAIN;
  return taken ? msg::file_locked : msg::open_failure;
}

Status examine_file(lub& unit, struct stat64& info) {
  if (!stat_descriptor(unit, info)) {
    if (unit.saved_errno != EOPNOTSUPP) return msg::cannot_stat;
    unit.saved_errno = 0;
    // With all fields zero the file is neither regular nor has a link, so `seekable` becomes false
    // and direct access is refused below.
    info = {};
  }
  const bool is_channel = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
                          (S_ISCHR(info.st_mode) && is_terminal(unit));
  // A regular file can be positioned even after it has lost its last name.
  unit.seekable = S_ISREG(info.st_mode) || (info.st_nlink != 0 && !is_channel);
  return unit.acc_direct && !unit.seekable ? Status{msg::inconsistent_organization} : ok;
}

Status join_file_table(lub& unit) {
  if (!unit.formatted) return ok;
  if (Status s = for__add_to_lf_table(unit)) return s;
  return write_partial_record(unit);
}

Status connect(Spec spec, lub& unit) {
  unit.rec_number = 1;
  unit.disp_scratch = spec.status == OpenStatus::scratch;
  if (Status s = name_unit(spec, unit)) return s;
  // This must be asked before open_file(), after which an ordinary file has a descriptor too.
  const bool standard_stream = unit.fd != no_descriptor && !spec.descriptor;

  struct stat64 info;
  if (Status s = choose_properties(spec, unit)) return s;
  if (Status s = open_file(spec, unit)) return s;
  // The lock has to be held before go_to_first_position(), which may truncate the file.
  if (Status s = lock_file(unit)) return s;
  if (Status s = examine_file(unit, info)) return s;
  if (Status s = resize_buffer(unit, choose_sizes(spec, unit, info.st_blksize))) return s;
  if (Status s = join_file_table(unit)) return s;
  // A standard stream is left where it stands, neither moved nor truncated.
  return standard_stream ? ok : go_to_first_position(spec, unit);
}

}  // namespace

Status for__open_proc(for_open_spec_block spec, lub& unit) {
  // This refusal comes before `connecting` is set, so there is nothing for the caller to discard.
  if (unit.is_internal()) return msg::invalid_unit;
  const bool names_nothing = !spec.implicit && spec.file.data() == nullptr;
  if (unit.options.dos_style && names_nothing && spec.status == OpenStatus::unset) {
    spec.status = OpenStatus::scratch;
  }
  for__default_io_sizes_env_init();

  unit.connecting = true;
  // An early return leaves `connecting` true, which tells the caller that a half-made connection
  // remains.
  if (Status s = connect(spec, unit)) return s;
  // open_file() returns early for a handed-in descriptor, so ownership is settled here, and only
  // after success: 7 becomes the unit's, 2 does not.
  if (spec.descriptor) unit.owns_descriptor = unit.fd > STDERR_FILENO;
  unit.connecting = false;
  unit.connected = true;
  return ok;
}

Status for__open_default(lub& unit, Access access, OpenStatus status, Form form) {
  // A variable such as FOR_READ turns the unit into one with a named file, which then passes by
  // the standard stream branch below.
  if (unit.preconnected != Preconnection::none && file_of_nameless_unit(unit) != nullptr) {
    unit.preconnected = Preconnection::named;
  }
  for_open_spec_block spec = {};
  spec.implicit = true;
  if (unit.preconnected == Preconnection::standard_stream && !unit.define_file_given) {
    const bool reads =
        unit.unit == FOR_UNIT_STDIN || unit.unit == FOR_UNIT_READ || unit.unit == FOR_UNIT_ACCEPT;
    spec.status = reads ? OpenStatus::old : OpenStatus::unknown;
    if (unit.unit != FOR_UNIT_STDERR) spec.action = reads ? Action::read : Action::write;
    return for__open_proc(spec, unit);
  }
  if (access == Access::unset) return ok;

  spec.access = access;
  spec.status = status;
  spec.form = form;
  // What DEFINE FILE noted overrides the caller's access, while the caller's status and form still
  // hold.
  if (unit.define_file_given) {
    spec.access = Access::direct;
    spec.recl = int64_t(unit.recl_given);
    spec.maxrec = unit.maxrec;
    spec.assoc_var = unit.assoc_var;
    spec.assoc_var_type = unit.assoc_var_type;
  }
  return for__open_proc(spec, unit);
}

}  // namespace tavrun
