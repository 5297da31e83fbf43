// Every system call on a unit's descriptor. A routine that answers false has left the errno in
// the unit; the caller knows which message that is.
//
// A unit without sequential access reads and writes at explicit offsets, which saves a system call
// for each record. Its descriptor's own position matters only where move_descriptor() puts it.
#pragma once

#include <sys/stat.h>

#include "units/lub.h"

namespace tavrun {

// Keeps the current errno for the error exit and answers `message`.
Status fail_with_errno(lub& unit, Status message);

// One read() of at most a block, from `offset`, where a sequential unit's descriptor must stand.
// `got` is 0 only at the end of the file.
[[nodiscard]] bool read_some(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got);

// The same until `wanted` bytes have come or the file has ended.
[[nodiscard]] bool for__read_input(lub& unit, char* into, size_t wanted, int64_t offset,
                                   size_t& got);

// These two are for bytes that bypass the buffer, on their way to or from the program's memory:
// they move in as few calls as the system allows, whatever the block size, because the kernel
// moves a long run fastest in one piece. Otherwise as for__read_input and write_bytes.
[[nodiscard]] bool read_straight_in(lub& unit, char* into, size_t wanted, int64_t offset,
                                    size_t& got);
[[nodiscard]] bool write_straight_out(lub& unit, const char* data, size_t length);

// Reads from a seekable file without moving the descriptor, until `wanted` bytes or the end.
[[nodiscard]] bool read_at(lub& unit, char* into, size_t wanted, int64_t offset, size_t& got);

// Writes at file_pos, a block at a time, and advances file_pos by what reached the file.
[[nodiscard]] bool write_bytes(lub& unit, const char* data, size_t length);

// Overwrites bytes of a seekable file without moving the descriptor.
[[nodiscard]] bool write_at(lub& unit, const char* data, size_t length, int64_t offset);

// As lseek(). file_pos becomes the offset reached, so the buffer must be empty.
[[nodiscard]] bool move_descriptor(lub& unit, int64_t offset, int whence);

// Shows the program where a unit without sequential access stands. Nothing in the unit changes.
[[nodiscard]] bool point_descriptor_at(lub& unit, int64_t offset);

// Ends the file at file_pos. A file that cannot be cut, such as a terminal, counts as cut.
[[nodiscard]] bool truncate_file(lub& unit);

[[nodiscard]] bool stat_descriptor(lub& unit, struct stat64& info);
[[nodiscard]] bool commit_to_disk(lub& unit);
[[nodiscard]] bool close_descriptor(lub& unit);
bool is_terminal(const lub& unit);

// Whether the system puts every write at the end of the file, wherever the descriptor stands.
bool always_appends(const lub& unit);

// Places, or removes, the advisory lock that stands for the unit's share_mode.
[[nodiscard]] bool set_share_lock(lub& unit, bool locked);

}  // namespace tavrun
