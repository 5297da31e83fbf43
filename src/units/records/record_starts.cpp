// The starts of records, kept in the unit's work area for them.
#include "units/records/record_starts.h"

#include <algorithm>
#include <bit>

namespace tavrun {
namespace {

struct RecordStarts {
  // A run of consecutive records: the i-th of `count` starts at recent[(first + i) % recent_size],
  // and the last of them ends at `run_end`, where the record after it starts.
  static constexpr size_t recent_size = 1024;
  int64_t recent[recent_size];
  size_t first, count;
  int64_t run_end;

  // Starts further back, ascending and at least `spacing` bytes apart. When they fill the array,
  // every other one goes and the spacing doubles, so the nearest lies within a small share of all
  // that the unit has seen.
  static constexpr size_t mark_size = 256;
  static constexpr int64_t least_spacing = 64 * 1024;
  int64_t marks[mark_size];
  size_t mark_count;
  int64_t spacing;

  int64_t& at(size_t i) { return recent[(first + i) % recent_size]; }
  int64_t at(size_t i) const { return recent[(first + i) % recent_size]; }
  int64_t last() const { return at(count - 1); }

  // Drops the last record of the run; the run then ends where that one started.
  void drop_last() { run_end = at(--count); }

  void push(int64_t start, int64_t end) {
    if (count == recent_size) {
      first = (first + 1) % recent_size;
      --count;
    }
    at(count++) = start;
    run_end = end;
  }

  void mark(int64_t start) {
    const int64_t previous = mark_count == 0 ? 0 : marks[mark_count - 1];
    if (start < previous + spacing) return;
    if (mark_count == mark_size) {
      for (size_t i = 0; i < mark_size / 2; ++i) marks[i] = marks[2 * i + 1];
      mark_count = mark_size / 2;
      spacing *= 2;
      if (start < marks[mark_count - 1] + spacing) return;
    }
    marks[mark_count++] = start;
  }
};

RecordStarts* starts_of(const lub& unit) {
  return reinterpret_cast<RecordStarts*>(unit.record_starts.data);
}

RecordStarts* prepared_starts(lub& unit) {
  if (RecordStarts* starts = starts_of(unit)) return starts;
  if (unit.record_starts.reserve(sizeof(RecordStarts)) != ok) return nullptr;
  auto* starts = new (unit.record_starts.data) RecordStarts{};
  starts->spacing = RecordStarts::least_spacing;
  return starts;
}

// The last of `count` ascending values, which `value_at` gives, that lies below `position`; -1 when
// none does.
template <typename ValueAt>
int64_t last_below(size_t count, ValueAt value_at, int64_t position) {
  size_t below = 0;  // the values before this index lie below `position`
  for (size_t step = std::bit_floor(count); step != 0; step /= 2) {
    if (below + step <= count && value_at(below + step - 1) < position) below += step;
  }
  return below == 0 ? -1 : value_at(below - 1);
}

}  // namespace

void note_record(lub& unit, int64_t start, int64_t end) {
  RecordStarts* starts = prepared_starts(unit);
  if (starts == nullptr) return;
  // Records already known from `start` on are passed again, and may have changed.
  while (starts->count != 0 && starts->last() >= start) starts->drop_last();
  if (starts->run_end != start) starts->count = 0;
  starts->push(start, end);
  starts->mark(start);
}

void forget_records_from(lub& unit, int64_t offset) {
  RecordStarts* starts = starts_of(unit);
  if (starts == nullptr) return;
  while (starts->count != 0 && starts->last() >= offset) starts->drop_last();
  // The last record of the run reaches into what changes, so where it ends is not known any more.
  if (starts->count != 0 && starts->run_end > offset) starts->drop_last();
  while (starts->mark_count != 0 && starts->marks[starts->mark_count - 1] >= offset) {
    --starts->mark_count;
  }
}

int64_t known_start_before(const lub& unit, int64_t position) {
  const RecordStarts* starts = starts_of(unit);
  if (starts == nullptr) return 0;
  int64_t best = last_below(
      starts->mark_count, [&](size_t i) { return starts->marks[i]; }, position);
  if (starts->count != 0) {
    if (starts->run_end < position) best = std::max(best, starts->run_end);
    best = std::max(best, last_below(
                              starts->count, [&](size_t i) { return starts->at(i); }, position));
  }
  return std::max<int64_t>(best, 0);
}

}  // namespace tavrun
