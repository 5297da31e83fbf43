// System calls on a unit's descriptor, repeated when a signal interrupts them or they move only
// part of the bytes.
#include "units/records/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavrun {
namespace {

template <typename Call>
int64_t system_call(lub& unit, Call call) {
  int64_t result = call();
  while (result < 0 && errno == EINTR) result = call();
  if (result < 0) unit.saved_errno = errno;
  return result;
}

enum class Place { descriptor, offset };

Place usual_place(const lub& unit) {
  return unit.acc_sequential ? Place::descriptor : Place::offset;
}

// How many bytes one call may move: a block, or all that is wanted.
enum class Calls { by_block, fewest };

int64_t read_once(lub& unit, Place place, char* into, size_t wanted, int64_t offset,
                  Calls calls = Calls::by_block) {
  const size_t size = calls == Calls::fewest ? wanted : std::min(wanted, unit.block_size);
  return system_call(unit, [&] {
    return place == Place::offset ? pread64(unit.fd, into, size, offset)
                                  : read(unit.fd, into, size);
  });
}

bool read_all(lub& unit, Place place, char* into, size_t wanted, int64_t offset, size_t& got,
              Calls calls = Calls::by_block) {
  for (got = 0; got < wanted;) {
    const int64_t count =
        read_once(unit, place, into + got, wanted - got, offset + int64_t(got), calls);
    if (count <= 0) return count == 0;
    got += count;
  }
  return true;
}

bool write_all(lub& unit, Place place, const char* data, size_t length, int64_t& offset,
               Calls calls = Calls::by_block) {
  while (length != 0) {
    // A long write by blocks keeps to the file's block boundaries, so that no page is written in
    // two parts.
    const size_t size = calls == Calls::fewest || length <= unit.block_size
                            ? length
                            : unit.block_size - offset % unit.block_size;
    const int64_t count = system_call(unit, [&] {
      return place == Place::offset ? pwrite64(unit.fd, data, size, offset)
                                    : write(unit.fd, data, size);
    });
    if (count == 0) unit.saved_errno = ENOSPC;
    if (count <= 0) return false;
    data += count;
    length -= count;
    offset += count;
  }
  return true;
}

}  // namespace

Status fail_with_errno(lub& unit, Status message) {
  unit.saved_errno = errno;
  return message;
}

bool read_some(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got) {
  const int64_t count = read_once(unit, usual_place(unit), into, wanted, offset);
  got = std::max<int64_t>(count, 0);
  return count >= 0;
}

bool for__read_input(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got) {
  return read_all(unit, usual_place(unit), into, wanted, offset, got);
}

bool read_straight_in(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got) {
  return read_all(unit, usual_place(unit), into, wanted, offset, got, Calls::fewest);
}

bool read_at(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got) {
  return read_all(unit, Place::offset, into, wanted, offset, got);
}

bool write_bytes(lub& unit, const char* data, size_t length) {
  return write_all(unit, usual_place(unit), data, length, unit.file_pos);
}

bool write_straight_out(lub& unit, const char* data, size_t length) {
  return write_all(unit, usual_place(unit), data, length, unit.file_pos, Calls::fewest);
}

bool write_at(lub& unit, const char* data, size_t length, int64_t offset) {
  return write_all(unit, Place::offset, data, length, offset);
}

bool move_descriptor(lub& unit, int64_t offset, int whence) {
  const int64_t reached = system_call(unit, [&] { return lseek64(unit.fd, offset, whence); });
  if (reached >= 0) unit.file_pos = reached;
  return reached >= 0;
}

bool point_descriptor_at(lub& unit, int64_t offset) {
  return system_call(unit, [&] { return lseek64(unit.fd, offset, SEEK_SET); }) >= 0;
}

bool truncate_file(lub& unit) {
  if (!unit.seekable) return true;
  // The program may have written through the descriptor itself, and those bytes must stay.
  if (unit.acc_sequential && !move_descriptor(unit, 0, SEEK_CUR)) return false;
  const int32_t earlier_errno = unit.saved_errno;
  if (system_call(unit, [&] { return ftruncate64(unit.fd, unit.file_pos); }) == 0) return true;
  if (unit.saved_errno != EINVAL) return false;
  unit.saved_errno = earlier_errno;
  return true;
}

bool stat_descriptor(lub& unit, struct stat64& info) {
  return system_call(unit, [&] { return fstat64(unit.fd, &info); }) == 0;
}

bool commit_to_disk(lub& unit) {
  return system_call(unit, [&] { return fsync(unit.fd); }) == 0;
}

// Never repeated: the descriptor is gone even when close() fails.
bool close_descriptor(lub& unit) {
  if (close(unit.fd) == 0) return true;
  unit.saved_errno = errno;
  return false;
}

bool is_terminal(const lub& unit) { return isatty(unit.fd) != 0; }

bool always_appends(const lub& unit) {
  const int flags = fcntl(unit.fd, F_GETFL);
  return flags >= 0 && (flags & O_APPEND) != 0;
}

bool set_share_lock(lub& unit, bool locked) {
  // Other programs lock the same bytes of the file, so the ranges are fixed.
  constexpr off_t first_byte = 1, shared_bytes = 1, exclusive_bytes = 4;
  const bool shared = unit.share_mode == ShareMode::deny_none;
  struct flock lock = {};
  lock.l_type = !locked ? F_UNLCK : shared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = first_byte;
  lock.l_len = shared ? shared_bytes : exclusive_bytes;
  // The lock belongs to the unit's own open file, so closing another descriptor of the file, as
  // another unit or a look at its end does, leaves it in place until the unit is closed.
  return system_call(unit, [&] { return fcntl(unit.fd, F_OFD_SETLK, &lock); }) == 0;
}

}  // namespace tavrun
