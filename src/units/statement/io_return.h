// The error exit: how a statement that has met a condition ends.
#pragma once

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

// Records the condition for ERRSNS and cleans up. If the statement takes the condition, its IOMSG
// is filled and the result is the IOSTAT value, FOR_IOSTAT_END or FOR_IOSTAT_EOR. Otherwise the
// message is reported, which ends the program if it is severe, and is the result.
int32_t for__io_return(Cleanup cleanup, Status status, lub& unit);

}  // namespace tavrun
