// List-directed READ and WRITE, beside the C library's streams and conversions.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "samples.h"
#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/list_io.h"
#include "workload.h"

namespace {

using namespace fortran;

// Times list-directed statements on a buffered file, and internal READs of single numbers, beside
// stdio, strtod or std::from_chars. All values come from reals(), so whatever is read can be
// compared with its source. File readers make their input with C before the loop, while opening
// and closing are part of the timed work. The statements and item lists are built once and reused;
// only the data or address behind them changes between records.
constexpr int32_t unit = 10;
constexpr size_t records = 10'000;
// The table holds 40,000 reals, enough for four per record; writing three per record uses the
// first 30,000.
constexpr size_t written_per_record = 3, read_per_record = 4;

const std::vector<double>& reals() {
  static const std::vector<double> values = bench::sample_reals(records * read_per_record);
  return values;
}

// Prints 17 significant digits, which lets a correct reader restore the exact double. The exact
// comparisons below depend on it.
std::string es_field(double value) {
  char field[32];
  std::snprintf(field, sizeof field, "%24.16E", value);
  return field;
}

void make_input_file() {
  FILE* file = std::fopen("list.txt", "w");
  for (size_t i = 0; i < reals().size(); ++i) {
    // Ends the line after each fourth value: for i = 3, (3 + 1) % 4 is 0 and a newline follows.
    std::fputs((es_field(reals()[i]) + ((i + 1) % read_per_record ? "" : "\n")).c_str(), file);
  }
  std::fclose(file);
}

void list_write(benchmark::State& state) {
  double x[written_per_record];
  // Refers to the elements of x, so each record is copied into x before the statement runs.
  const Items items(x[0], x[1], x[2]);
  Statement write = {unit, 0};
  for (auto _ : state) {
    bench::open_buffered(unit, "list.txt");
    for (size_t record = 0; record < records; ++record) {
      std::copy_n(&reals()[record * written_per_record], written_per_record, x);
      write.run(for_write_seq_lis, items);
    }
    bench::check(close_unit(unit) == 0, "CLOSE");
  }
}

void list_write_in_c(benchmark::State& state) {
  for (auto _ : state) {
    FILE* file = std::fopen("list.txt", "w");
    for (size_t record = 0; record < records; ++record) {
      const double* x = &reals()[record * written_per_record];
      std::fprintf(file, "%24.15G%24.15G%24.15G\n", x[0], x[1], x[2]);
    }
    std::fclose(file);
  }
}

void list_read(benchmark::State& state) {
  make_input_file();
  double x[read_per_record];
  const Items items(x[0], x[1], x[2], x[3]);
  Statement read = {unit, 0};
  std::vector<double> got(reals().size());
  for (auto _ : state) {
    bench::open_buffered(unit, "list.txt");
    for (size_t record = 0; record < records; ++record) {
      read.run(for_read_seq_lis, items);
      // Saves the record before the next READ overwrites x.
      std::copy_n(x, read_per_record, &got[record * read_per_record]);
    }
    bench::check(close_unit(unit) == 0, "CLOSE");
  }
  // Exact, and possible because the file carries 17 digits for each value.
  bench::check(got == reals(), "list_read");
}

void list_read_in_c(benchmark::State& state) {
  make_input_file();
  std::vector<double> got(reals().size());
  for (auto _ : state) {
    FILE* file = std::fopen("list.txt", "r");
    auto value = got.begin();
    for (char line[256]; std::fgets(line, sizeof line, file);) {
      char* next = line;
      // strtod moves next past the number it read, so four calls consume one line. The value
      // iterator runs on across lines and relies on the file holding no more values than got has
      // room for.
      for (size_t i = 0; i < read_per_record; ++i) *value++ = std::strtod(next, &next);
    }
    std::fclose(file);
  }
  bench::check(got == reals(), "strtod");
}

std::vector<std::string> numbers_as_text() {
  std::vector<std::string> texts;
  for (size_t i = 0; i < records; ++i) texts.push_back(es_field(reals()[i]));
  return texts;
}

void internal_read(benchmark::State& state) {
  const std::vector<std::string> texts = numbers_as_text();
  double x = 0;
  // Not const, because the loop changes which text the list points at.
  Items items(texts[0], x);
  // Slot 1 holds the address of the internal file. Replacing it alone keeps the length taken from
  // texts[0], so all the texts must be equally long; es_field pads each to 24 characters.
  uint64_t& file_address = items.slots[1];
  Statement read = {FOR_UNIT_INTERNAL, 0};
  std::vector<double> got(records);
  for (auto _ : state) {
    for (size_t i = 0; i < records; ++i) {
      file_address = slot(texts[i].data());
      read.run_internal(for_read_int_lis, items);
      got[i] = x;
    }
  }
  // Compares 10,000 values, the length of got, with the start of the longer reals().
  bench::check(std::equal(got.begin(), got.end(), reals().begin()), "internal_read");
}

void internal_read_in_c(benchmark::State& state) {
  const std::vector<std::string> texts = numbers_as_text();
  for (auto _ : state) {
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
  }
}

// The same values through std::from_chars alone.
void list_read_from_chars(benchmark::State& state) {
  make_input_file();
  const std::string text = support::file_bytes("list.txt");
  std::vector<double> got(reals().size());
  for (auto _ : state) bench::from_chars_all(text, got);
  bench::check(got == reals(), "std::from_chars");
}

// list_read stands in two rows, once against stdio with strtod and once against the conversions
// alone.
const bench::Workload workloads[] = {
    {"list_write", 0.55, list_write, list_write_in_c},
    {"list_read", 0.75, list_read, list_read_in_c},
    {"list_read_from_chars", 2.0, list_read, list_read_from_chars},
    {"internal_read", 1.0, internal_read, internal_read_in_c},
};

}  // namespace
