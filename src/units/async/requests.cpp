// The request table.
#include "units/async/requests.h"

#include <algorithm>
#include <utility>

namespace tavrun {

// Hands out request IDs, which are indexes into the table, and gives back outcomes. add() takes
// the first free entry at or after first_free_, growing a full table from 4 entries to 8, say;
// collecting clears an entry and moves first_free_ back to it if lower.
Status RequestTable::add(int64_t& id) {
  constexpr int64_t growth = 4;  // programs see it: an ID beyond the capacity is an error
  while (first_free_ < capacity_ && (*this)[first_free_].pending) ++first_free_;
  if (first_free_ == capacity_) {
    if (Status s = memory_.reserve((capacity_ + growth) * sizeof(for_aio_request))) return s;
    std::fill_n(&(*this)[capacity_], growth, for_aio_request{});
    capacity_ += growth;
  }
  id = first_free_;
  (*this)[id].pending = true;
  return ok;
}

Outcome RequestTable::collect(int64_t id) {
  first_free_ = std::min(first_free_, id);
  return std::exchange((*this)[id], {}).outcome;
}

Outcome RequestTable::collect_finished() {
  Outcome first = {};
  for (int64_t id = 0; id < capacity_; ++id) {
    if (!(*this)[id].done || (*this)[id].waiter) continue;
    const Outcome outcome = collect(id);
    // Later failures are dropped, though their entries are cleared too.
    if (first.status == ok) first = outcome;
  }
  return first;
}

}  // namespace tavrun
