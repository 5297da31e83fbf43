// The error exit: how a statement that has met a condition ends.
#pragma once

#include <climits>
#include <utility>

#include "units/lub.h"

namespace tavrun {

enum class Cleanup : uint8_t {
  none,
  release,
  discard,  // give up a half-made connection, then release
};

// The two numbers that a failed statement's Status stands for.
struct Condition {
  explicit Condition(Status status);

  bool is_end_of_file() const {
    return message == msg::end_of_file || message == msg::dos_end_of_file;
  }
  bool is_end_of_record() const {
    return message == msg::end_of_record || message == msg::dos_end_of_record;
  }

  Status message;
  int32_t iostat;
};

inline constexpr size_t longest_message = PATH_MAX + 256;

// What the error exit needs of a statement that has failed. It is built where the failure happens,
// from the unit or, where the statement holds none, from the call, and it outlives the unit's
// block.
struct ErrorSite {
  int32_t unit;
  for_io_stmt_flags flags;
  std::span<char> iomsg;
  int32_t saved_errno = 0;
  const char* specifier = nullptr;    // the specifier that a refused OPEN names
  char file_name[PATH_MAX + 1] = {};  // empty where the statement has no file
};

// The site of a failure that `unit` has met, with the name of its file. Safe in a signal handler.
ErrorSite site_of(const lub& unit);

// What a message says of a unit. It outlives the unit's block, and the unit need not have one.
struct Subject {
  Subject(int32_t number, const lub* block, Status message = ok);
  Subject(const ErrorSite& site, Status message);

  int32_t unit;
  const char* specifier = nullptr;  // null unless the message names one
  char file[longest_message];
};

// Whether the end of file that a statement meets is an end-file record, which the unit has passed
// and BACKSPACE steps back over, rather than the end of the file itself. Asking forgets it.
inline bool passed_end_file_record(lub& unit) {
  return std::exchange(unit.end_file_record_met, false);
}

// The steps that the error exit of asynchronous units has in common with for__io_return().
void drop_unfinished_record(lub& unit, Status message);
void clean_up(lub& unit, Cleanup cleanup);
void fill_iomsg(std::span<char> iomsg, Status message, const Subject& subject);
void report_condition(std::span<char> iomsg, Status message, const Subject& subject);

// Records the condition for ERRSNS and cleans up. If the statement takes the condition, its IOMSG
// is filled and the result is the IOSTAT value, FOR_IOSTAT_END or FOR_IOSTAT_EOR. Otherwise the
// message is reported, which ends the program if it is severe, and is the result.
int32_t for__io_return(Cleanup cleanup, Status status, lub& unit);

// The same for a statement that holds no unit, or whose unit is gone.
int32_t take_error_exit(const ErrorSite& site, Status status);

}  // namespace tavrun
