// Unformatted records, short and long, beside the C library moving the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "samples.h"
#include "support/fortran.h"
#include "tavrun/unformatted.h"
#include "workload.h"

namespace {

using namespace fortran;

// Times unformatted statements beside stdio or plain POSIX calls that move the same payload
// through one shared file name. The sequential routines go through transfer(), which opens,
// repeats one statement and closes, so an iteration includes connecting the file; the
// direct-access pair keeps the file open and times single records. Each reading routine first
// writes its own input, outside the timed loop, and so does not depend on what ran before it.
constexpr int32_t unit = 10;
constexpr const char* file = "unformatted.dat";

void open_file(const char* status, const char* convert = "NATIVE") {
  bench::check(open_unit(unit, {{FOR_KEY_FILE, file},
                                {FOR_KEY_STATUS, status},
                                {FOR_KEY_FORM, "UNFORMATTED"},
                                {FOR_KEY_BUFFERED, "YES"},
                                {FOR_KEY_CONVERT, convert}}) == 0,
               "OPEN");
}

// Connects the file, runs `entry` `count` times and closes it.
template <typename Entry>
void transfer(Entry entry, const Items& items, int count, const char* status,
              const char* convert = "NATIVE") {
  open_file(status, convert);
  Statement statement{unit};
  int32_t failed = 0;
  // Statuses are joined with |, so an early failure outlasts later successes, and close_unit()
  // below runs even when one was recorded.
  for (int i = 0; i < count; ++i) failed |= statement.run(entry, items);
  bench::check((failed | close_unit(unit)) == 0, "an unformatted transfer");
}

// ---- Records of four REAL(8) scalars; one iteration is a file of them

constexpr int record_count = 50000;
double values[4] = {1, 2, 3, 4};

Items four_values() { return Items(values[0], values[1], values[2], values[3]); }
void write_records() { transfer(for_write_seq, four_values(), record_count, "REPLACE"); }

void record_write_ours(benchmark::State& state) {
  for (auto _ : state) write_records();
}

void record_write_c(benchmark::State& state) {
  // A sequential record carries its byte count before and after the data: 4 + 32 + 4 = 40 bytes
  // here, 2,000,000 for the file.
  const int32_t length = sizeof values;
  for (auto _ : state) {
    std::FILE* out = std::fopen(file, "w");
    for (int i = 0; i < record_count; ++i) {
      std::fwrite(&length, sizeof length, 1, out);
      std::fwrite(values, sizeof values, 1, out);
      std::fwrite(&length, sizeof length, 1, out);
    }
    bench::check(std::fclose(out) == 0, "fclose");
  }
}

void record_read_ours(benchmark::State& state) {
  write_records();
  double got[4] = {};
  const Items items(got[0], got[1], got[2], got[3]);
  for (auto _ : state) transfer(for_read_seq, items, record_count, "OLD");
  // Every READ fills the same four variables, so this compares the last record; the others are
  // covered by the statuses that transfer() checks.
  bench::check(std::ranges::equal(got, values), "record_read");
}

void record_read_c(benchmark::State& state) {
  write_records();
  for (auto _ : state) {
    std::FILE* in = std::fopen(file, "r");
    int32_t length = 0;
    size_t got = 0;
    for (int i = 0; i < record_count; ++i) {
      got += std::fread(&length, sizeof length, 1, in);
      // The data lands in `values`, which write_records() sends out; it keeps its contents because
      // the file holds those same numbers.
      got += std::fread(values, sizeof values, 1, in);
      got += std::fread(&length, sizeof length, 1, in);
    }
    bench::check(std::fclose(in) == 0 && got == 3 * size_t{record_count}, "fread");
  }
}

// ---- One record of 32 MiB

constexpr ssize_t big_size = 32 << 20;

// Built on the first call, 4,194,304 values, and shared by later ones. A caller that takes the
// reference before its loop keeps that work out of the timing.
const std::vector<double>& big_values() {
  static const std::vector<double> all = bench::sample_reals(big_size / sizeof(double));
  return all;
}

// Both sides read into the same memory. It is cleared first, so that what it holds was read.
std::vector<double>& cleared_big_array() {
  static std::vector<double> array;
  array.assign(big_values().size(), 0);
  return array;
}

template <bool swapped, typename Entry>
void transfer_big(Entry entry, const std::vector<double>& array, const char* status) {
  transfer(entry, Items(array), 1, status, swapped ? "BIG_ENDIAN" : "NATIVE");
}

template <bool swapped>
void big_write_ours(benchmark::State& state) {
  const std::vector<double>& array = big_values();
  for (auto _ : state) transfer_big<swapped>(for_write_seq, array, "REPLACE");
}

template <bool swapped>
void big_read_ours(benchmark::State& state) {
  // Written with the same CONVERT as the READ below, so that bytes swapped on the way out are
  // swapped back and the comparison holds.
  transfer_big<swapped>(for_write_seq, big_values(), "REPLACE");
  const std::vector<double>& array = cleared_big_array();
  for (auto _ : state) transfer_big<swapped>(for_read_seq, array, "OLD");
  bench::check(array == big_values(), "a big record");
}

// The file has no record lengths, so the direct-access pair can use it too: 32 MiB / 512 is 65536
// records, of which they visit the first 16384. A short write counts as a failure.
void write_big_file() {
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  bench::check(write(fd, big_values().data(), big_size) == big_size && close(fd) == 0, "write");
}

void big_write_c(benchmark::State& state) {
  for (auto _ : state) write_big_file();
}

void big_read_c(benchmark::State& state) {
  write_big_file();
  std::vector<double>& array = cleared_big_array();
  for (auto _ : state) {
    const int fd = open(file, O_RDONLY);
    bench::check(read(fd, array.data(), big_size) == big_size && close(fd) == 0, "read");
  }
  bench::check(array == big_values(), "read");
}

// ---- Direct-access records in scattered order; one iteration is a record

constexpr int32_t direct_size = 512;
constexpr size_t direct_count = 1 << 14;

std::vector<int64_t> scattered_numbers() {
  std::vector<int64_t> numbers(direct_count);
  std::iota(numbers.begin(), numbers.end(), 1);
  // The fixed seed gives both sides the same order.
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(1));
  return numbers;
}

void direct_read_ours(benchmark::State& state) {
  write_big_file();
  // RECL is given in units of four bytes, so 512 bytes become 128.
  int32_t failed = open_unit(unit, {{FOR_KEY_FILE, file},
                                    {FOR_KEY_STATUS, "OLD"},
                                    {FOR_KEY_ACCESS, "DIRECT"},
                                    {FOR_KEY_RECL, int32_t{direct_size / sizeof(int32_t)}}});
  const std::vector<int64_t> numbers = scattered_numbers();
  std::vector<double> record(direct_size / sizeof(double));
  const Items items(record);
  Statement statement{unit};
  size_t i = 0;
  for (auto _ : state) failed |= statement.run(for_read_dir, items, numbers[i++ % direct_count]);
  bench::check((failed | close_unit(unit)) == 0, "a direct-access READ");
  // The loop leaves i one past the last READ, so --i finds its number again. Record n starts at
  // element (n - 1) * 64: number 3 starts at 128.
  const double* last = &big_values()[(numbers[--i % direct_count] - 1) * record.size()];
  bench::check(std::equal(record.begin(), record.end(), last), "direct_read");
}

void direct_read_c(benchmark::State& state) {
  write_big_file();
  const int fd = open(file, O_RDONLY);
  const std::vector<int64_t> numbers = scattered_numbers();
  char record[direct_size];
  size_t i = 0;
  bool whole = true;
  for (auto _ : state) {
    const int64_t offset = (numbers[i++ % direct_count] - 1) * direct_size;
    whole &= pread(fd, record, direct_size, offset) == direct_size;
  }
  bench::check(close(fd) == 0 && whole, "pread");
}

// A target of 0.85 allows 85 percent of the C side's time. The swapped rows share the baselines of
// the plain ones, so their 1.2 has to cover the byte swap too.
const bench::Workload workloads[] = {
    {"record_write", 0.85, record_write_ours, record_write_c},
    {"record_read", 0.80, record_read_ours, record_read_c},
    {"big_write", 1.05, big_write_ours<false>, big_write_c},
    {"big_read", 1.05, big_read_ours<false>, big_read_c},
    {"swapped_write", 1.2, big_write_ours<true>, big_write_c},
    {"swapped_read", 1.2, big_read_ours<true>, big_read_c},
    {"direct_read", 1.6, direct_read_ours, direct_read_c},
};

}  // namespace
