// The requests of one unit: what is kept of each queued transfer, under the number that is its ID.
#pragma once

#include "units/lub.h"

namespace tavrun {

// How a transfer ended.
struct Outcome {
  Status status;
  bool quiet_overflow;  // its statement had FOR_IO_QUIET_OVERFLOW
};

struct for_aio_request {
  Outcome outcome;
  bool pending;  // the entry is in use
  bool done;
  bool waiter;  // a WAIT with this ID is waiting, and will free the entry
};

// Starts as all zeros.
class RequestTable {
 public:
  // Takes the free entry with the lowest ID.
  [[nodiscard]] Status add(int64_t& id);

  // Frees an entry, and answers what it held.
  Outcome collect(int64_t id);

  // Frees the entries of the finished transfers, and answers the first failure among them.
  Outcome collect_finished();

  bool has(int64_t id) const { return id >= 0 && id < capacity_; }
  for_aio_request& operator[](int64_t id) {
    return reinterpret_cast<for_aio_request*>(memory_.data)[id];
  }

  void free_memory() { free_and_clear(memory_.data); }

 private:
  WorkArea memory_;
  int64_t capacity_;
  int64_t first_free_;  // no entry before this one is free
};

}  // namespace tavrun
