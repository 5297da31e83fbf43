// Namelist READ and WRITE of a group with 1,000 reals, beside the C library's streams.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "samples.h"
#include "support/namelist.h"
#include "workload.h"

namespace {

using namespace fortran;

// Times 40 namelist groups of 1,000 reals, written or read through one buffered file, beside stdio
// code for the same amount of data. transfer_groups serves both directions, as the entry point
// passed in decides which. Both readers start from a file that our own WRITE made, and all groups
// hold the same values.
constexpr int32_t unit = 10;
constexpr size_t groups = 40, values_per_group = 1000, values_per_line = 5;
constexpr const char* file_name = "namelist.txt";

// One statement for each group of the file.
template <typename Entry>
void transfer_groups(Entry entry, const std::vector<double>& x) {
  // The group refers to the caller's x, so a READ stores there despite the const reference.
  const Items items = group("run", Members().add("x", x));
  bench::open_buffered(unit, file_name);
  for (size_t i = 0; i < groups; ++i) Statement{unit, 0}.run(entry, items);
  bench::check(close_unit(unit) == 0, "CLOSE");
}

void namelist_write(benchmark::State& state) {
  const std::vector<double> x = bench::sample_reals(values_per_group);
  for (auto _ : state) transfer_groups(for_write_seq_nml, x);
}

void namelist_write_in_c(benchmark::State& state) {
  const std::vector<double> x = bench::sample_reals(values_per_group);
  for (auto _ : state) {
    FILE* file = std::fopen(file_name, "w");
    for (size_t i = 0; i < groups * values_per_group; i += values_per_line) {
      // The index starts over with each group: i = 1995 gives elements 995 to 999. As 1,000 is a
      // multiple of 5, v[4] stays inside x.
      const double* v = &x[i % values_per_group];
      std::fprintf(file, "%24.15G,%24.15G,%24.15G,%24.15G,%24.15G,\n", v[0], v[1], v[2], v[3],
                   v[4]);
    }
    std::fclose(file);
  }
}

template <typename Read>
void measure_reading(benchmark::State& state, Read read) {
  const std::vector<double> written = bench::sample_reals(values_per_group);
  transfer_groups(for_write_seq_nml, written);
  std::vector<double> x(values_per_group);
  for (auto _ : state) read(x);
  // Every group read overwrites x, so this sees the last one.
  bench::check(std::ranges::equal(x, written, bench::same_15_digits), "namelist_read");
}

void read_groups_in_c(std::vector<double>& x) {
  FILE* file = std::fopen(file_name, "r");
  size_t count = 0;
  for (char line[256]; std::fgets(line, sizeof line, file) != nullptr;) {
    // On the line that names the variable the numbers begin after the equals sign.
    char* next = line[1] == 'X' ? std::strchr(line, '=') + 1 : line;
    // Skipping blanks, commas and the newline brings next to the terminating null after the last
    // number, which ends the line.
    for (char* end = next; *next != '\0'; next = end + std::strspn(end, " ,\n")) {
      const double value = std::strtod(next, &end);
      // strtod consumes nothing on a line without numbers, such as the group's name or its closing
      // slash, so the line is left.
      if (end == next) break;
      // The count wraps at 1,000, which puts each group in the same place.
      x[count++ % values_per_group] = value;
    }
  }
  std::fclose(file);
}

const bench::Workload write_row("namelist_write", 0.50, namelist_write, namelist_write_in_c);
const bench::Workload read_row(
    "namelist_read", 0.90,
    [](benchmark::State& state) {
      measure_reading(state, [](std::vector<double>& x) { transfer_groups(for_read_seq_nml, x); });
    },
    [](benchmark::State& state) { measure_reading(state, read_groups_in_c); });

}  // namespace
