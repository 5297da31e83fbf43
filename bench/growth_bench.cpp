// Statements whose cost must not grow with what they leave alone: the size of an internal file,
// the records of it that a READ does not reach, the names of a namelist group that it passes over.
// Each row sets the big case beside the small one, in the same run.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "samples.h"
#include "support/formatted.h"
#include "support/namelist.h"
#include "workload.h"

namespace {

using namespace fortran;

constexpr size_t statements = 1000;

// ---- An internal file above the size whose buffer a unit once gave back

std::string two_hundred_fields() {
  std::string format = "(I5";
  for (int i = 1; i < 200; ++i) format += ",I5";
  return format + ")";
}

void write_two_hundred_fields(benchmark::State& state, size_t file_size) {
  std::string file(file_size, ' ');
  std::vector<int32_t> values(200);
  std::iota(values.begin(), values.end(), 0);
  const Items items(file, values);
  const std::string format_text = two_hundred_fields();
  const Format format = format_text;
  FormattedStatement statement = Statement{.flags = 0};
  for (auto _ : state) {
    for (size_t i = 0; i < statements; ++i)
      statement.run_internal(for_write_int_fmt, items, &format.desc);
  }
  bench::check(file.compare(0, 10, "    0    1") == 0, "a big internal file");
}

// Just above 64 KiB, beside just below it.
const bench::Workload big_internal_file(
    "internal_write_66k", 1.3,
    [](benchmark::State& state) { write_two_hundred_fields(state, 66'000); },
    [](benchmark::State& state) { write_two_hundred_fields(state, 60'000); });

// ---- One field from the first record of an array of 10,000

void read_first_record(benchmark::State& state, size_t records) {
  std::string file(records * 100, ' ');
  file.replace(0, 5, "12345");
  int32_t n = 0;
  const Items items(character_array(file, 100), n);
  const Format format = "(I5)";
  FormattedStatement statement = Statement{.flags = 0};
  for (auto _ : state) {
    for (size_t i = 0; i < statements; ++i)
      statement.run_internal(for_read_int_fmt, items, &format.desc);
  }
  bench::check(n == 12345, "an internal READ of one record");
}

const bench::Workload first_record(
    "internal_read_10k", 2.0, [](benchmark::State& state) { read_first_record(state, 10'000); },
    [](benchmark::State& state) { read_first_record(state, 1); });

// ---- A namelist READ that names every variable of its group, in no particular order

constexpr int32_t unit = 10;
constexpr size_t names_read = 10'000;

// The file holds groups of `size` names, enough of them for `names_read` names in all.
void read_groups(benchmark::State& state, size_t size) {
  std::vector<std::string> names(size);
  std::vector<int32_t> values(size);
  Members members;
  for (size_t i = 0; i < size; ++i) members.add(names[i] = "v" + std::to_string(i), values[i]);
  const Items items = group("g", members);

  std::vector<size_t> order(size);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(1));
  std::string text;
  for (size_t g = 0; g < names_read / size; ++g) {
    text += " &g";
    for (size_t i : order) text += " " + names[i] + "=" + std::to_string(i) + "\n";
    text += " /\n";
  }
  FILE* file = std::fopen("names.nml", "w");
  std::fputs(text.c_str(), file);
  std::fclose(file);

  for (auto _ : state) {
    bench::open_buffered(unit, "names.nml");
    for (size_t g = 0; g < names_read / size; ++g) Statement{unit, 0}.run(for_read_seq_nml, items);
    bench::check(close_unit(unit) == 0, "CLOSE");
  }
  bench::check(values[size - 1] == int32_t(size - 1), "a namelist READ of many names");
}

const bench::Workload many_names(
    "namelist_10k_names", 3.0, [](benchmark::State& state) { read_groups(state, 10'000); },
    [](benchmark::State& state) { read_groups(state, 100); });

}  // namespace
