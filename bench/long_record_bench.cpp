// A million reals in one record. The baseline of these rows is not the C library but our own time
// for the same values in records of four.
#include <algorithm>
#include <vector>

#include "samples.h"
#include "support/formatted.h"
#include "tavrun/list_io.h"
#include "workload.h"

namespace {

using namespace fortran;

// Moves the same million reals as one record and as 250,000 records of four, so the ratio shows
// whether the cost of a value grows with the length of its record. A single transfer function
// serves both directions and both kinds of editing, and its OPEN and CLOSE are timed with the
// rest.
constexpr int32_t unit = 10;
constexpr size_t million = 1'000'000, few = 4;
// Multiplied by the values in a record it gives the RECL: 128 for four, 32,000,000 for a million,
// which still fits int32_t.
constexpr int32_t widest_value = 32;

enum class Editing { formatted, list };
enum class Direction { write, read };

const std::vector<double>& values() {
  static const std::vector<double> all = bench::sample_reals(million);
  return all;
}

// The RECL keeps list-directed output from starting records of its own.
template <Editing editing, Direction direction>
void transfer(const std::vector<double>& array, size_t per_record) {
  constexpr bool writes = direction == Direction::write;
  const Keys keys = {{FOR_KEY_FILE, "long.txt"},
                     {FOR_KEY_STATUS, writes ? "REPLACE" : "OLD"},
                     {FOR_KEY_RECL, int32_t(per_record) * widest_value},
                     {FOR_KEY_BUFFERED, "YES"}};
  bench::check(open_unit(unit, keys) == 0, "OPEN");
  // Describes per_record consecutive elements. The loop changes only the address in slot 1, so one
  // item list serves all records: with four per record, the third starts at &array[8].
  Items items(section(array.data(), {{1, int64_t(per_record), 1}}));
  uint64_t& address = items.slots[1];
  // The unlimited repeat lets one format take a record of any length.
  const Format format = "(*(ES24.16))";
  FormattedStatement formatted = Statement{unit, 0};
  Statement list = {unit, 0};
  // The array's size must be a multiple of per_record, or the last record would reach past its
  // end.
  for (size_t first = 0; first < array.size(); first += per_record) {
    address = slot(&array[first]);
    if constexpr (editing == Editing::formatted) {
      formatted.run(writes ? for_write_seq_fmt : for_read_seq_fmt, items, &format.desc);
    } else {
      list.run(writes ? for_write_seq_lis : for_read_seq_lis, items);
    }
  }
  bench::check(close_unit(unit) == 0, "CLOSE");
}

template <Editing editing, size_t per_record>
void write(benchmark::State& state) {
  const std::vector<double>& array = values();
  for (auto _ : state) transfer<editing, Direction::write>(array, per_record);
}

template <Editing editing, size_t per_record>
void read(benchmark::State& state) {
  // Writes the input untimed, with the same editing and record length that the timed READ uses.
  transfer<editing, Direction::write>(values(), per_record);
  std::vector<double> got(million);
  // The parameter is a const reference, yet the READ stores into got through its address; got
  // itself must therefore not be const.
  for (auto _ : state) transfer<editing, Direction::read>(got, per_record);
  bench::check(std::ranges::equal(got, values(), bench::same_15_digits), "a million values");
}

using enum Editing;

const bench::Workload workloads[] = {
    {"million_es_write", 1.5, write<formatted, million>, write<formatted, few>},
    {"million_es_read", 1.5, read<formatted, million>, read<formatted, few>},
    {"million_list_write", 1.5, write<list, million>, write<list, few>},
    {"million_list_read", 1.5, read<list, million>, read<list, few>},
};

}  // namespace
