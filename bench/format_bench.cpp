// Formatted READ and WRITE, beside the C library's streams and conversions.
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "samples.h"
#include "support/formatted.h"
#include "workload.h"

namespace {

using namespace fortran;

// Times formatted transfers of a table of 10,000 four-number records, and internal writes of
// single integers, against stdio or the bare charconv conversions. A Layout states the record in
// both languages; on_open_file puts OPEN and CLOSE around a pass over the table, inside the timed
// loop. Writers compare their file byte for byte with the one C writes, while readers have C write
// the file first and compare the values they get back. Both kinds use the same file name, so the
// order of writing and checking matters.
constexpr int32_t unit = 10;
constexpr const char* file_name = "table.txt";
// The formats, the item lists and the fprintf call all spell out four values, so per_record cannot
// change without them.
constexpr size_t per_record = 4, value_count = 10'000 * per_record;

// One kind of record, in both languages.
template <typename T>
struct Layout {
  const char* format;
  const char* c_format;

  // Integers are of every length and both signs.
  static std::vector<T> values() {
    if constexpr (std::is_floating_point_v<T>) {
      return bench::sample_reals(value_count);
    } else {
      std::mt19937 random(1);
      std::vector<T> all(value_count);
      // The right shift by 0 to 30 bits keeps the sign and varies the length: 2,000,000,000
      // shifted by 20 becomes 1907.
      for (T& value : all) value = T(random()), value >>= random() % 31;
      return all;
    }
  }

  void write_in_c(const std::vector<T>& all) const {
    FILE* file = std::fopen(file_name, "w");
    // The loop ends only on exact equality, so the size must be a multiple of per_record;
    // otherwise x would step over the end.
    for (const T* x = all.data(); x != all.data() + all.size(); x += per_record) {
      std::fprintf(file, c_format, x[0], x[1], x[2], x[3]);
    }
    std::fclose(file);
  }
};

constexpr Layout<double> es = {"(4ES24.16)", "%24.16E%24.16E%24.16E%24.16E\n"};
constexpr Layout<double> f = {"(4F14.4)", "%14.4f%14.4f%14.4f%14.4f\n"};
constexpr Layout<int32_t> i = {"(4I12)", "%12d%12d%12d%12d\n"};

template <typename Transfer>
void on_open_file(const char* status, Transfer transfer) {
  const Keys keys = {
      {FOR_KEY_FILE, file_name}, {FOR_KEY_STATUS, status}, {FOR_KEY_BUFFERED, "YES"}};
  bench::check(open_unit(unit, keys) == 0, "OPEN");
  transfer();
  bench::check(close_unit(unit) == 0, "CLOSE");
}

template <auto& layout>
void write_records(benchmark::State& state) {
  const auto all = layout.values();
  // The items refer to these four elements, so they are built once and x must not be resized. A
  // record is written by copying its values into x and running the statement again.
  std::vector x(all.begin(), all.begin() + per_record);
  const Items items(x[0], x[1], x[2], x[3]);
  const Format format = layout.format;
  FormattedStatement statement = Statement{unit, 0};
  for (auto _ : state) {
    on_open_file("REPLACE", [&] {
      for (size_t first = 0; first < all.size(); first += per_record) {
        std::copy_n(&all[first], per_record, x.data());
        statement.run(for_write_seq_fmt, items, &format.desc);
      }
    });
  }
  // Read the bytes before write_in_c runs, since that call overwrites the same file.
  const std::string written = support::file_bytes(file_name);
  layout.write_in_c(all);
  bench::check(written == support::file_bytes(file_name), layout.format);
}

template <auto& layout>
void write_in_c(benchmark::State& state) {
  const auto all = layout.values();
  for (auto _ : state) layout.write_in_c(all);
}

template <auto& layout>
void read_records(benchmark::State& state) {
  const auto all = layout.values();
  // The input comes from C, so the OLD in the timed loop finds a file and this row does not depend
  // on our own WRITE.
  layout.write_in_c(all);
  std::remove_const_t<decltype(all)> got(all.size());
  std::vector x(all.begin(), all.begin() + per_record);
  const Items items(x[0], x[1], x[2], x[3]);
  const Format format = layout.format;
  FormattedStatement statement = Statement{unit, 0};
  for (auto _ : state) {
    on_open_file("OLD", [&] {
      for (size_t first = 0; first < all.size(); first += per_record) {
        statement.run(for_read_seq_fmt, items, &format.desc);
        // Must follow the READ at once, as the next record lands in the same four elements of x.
        std::copy_n(x.data(), per_record, &got[first]);
      }
    });
  }
  // Exact equality needs a layout that loses nothing. ES24.16 gives 17 significant digits, enough
  // to restore any double; F14.4 keeps four decimals and could fail here.
  bench::check(got == all, layout.format);
}

// Both overloads leave next just past the number, so repeated calls walk along the line. That
// needs a blank or sign between fields.
void scan(char*& next, double& value) { value = std::strtod(next, &next); }
void scan(char*& next, int32_t& value) { value = int32_t(std::strtol(next, &next, 10)); }

template <auto& layout>
void read_in_c(benchmark::State& state) {
  const auto all = layout.values();
  layout.write_in_c(all);
  std::remove_const_t<decltype(all)> got(all.size());
  for (auto _ : state) {
    FILE* file = std::fopen(file_name, "r");
    auto value = got.begin();
    // A line must fit whole: four fields of 24 characters and a newline make 97.
    for (char line[256]; std::fgets(line, sizeof line, file);) {
      char* next = line;
      for (size_t n = 0; n < per_record; ++n) scan(next, *value++);
    }
    std::fclose(file);
  }
  bench::check(got == all, layout.c_format);
}

void internal_write(benchmark::State& state) {
  const std::vector<int32_t> all = i.values();
  std::string text(32, ' ');
  int32_t n = 0;
  // Refers to text as the internal file and to n as the value, so assigning n in the loop is
  // enough to change what is written.
  const Items items(text, n);
  const Format format = "(I0)";
  FormattedStatement statement = Statement{.flags = 0};
  for (auto _ : state) {
    for (const int32_t value : all) {
      n = value;
      statement.run_internal(for_write_int_fmt, items, &format.desc);
    }
  }
  // Checks the last value only; stoi stops at the blanks that follow the digits.
  bench::check(std::stoi(text) == n, "(I0)");
}

void internal_write_in_c(benchmark::State& state) {
  const std::vector<int32_t> all = i.values();
  char text[32];
  for (auto _ : state) {
    for (const int32_t value : all)
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%d", value));
  }
}

// The conversions alone, with no statement around them: what the fixed cost of a statement is
// measured against. Writing ends each number where std::to_chars leaves it; reading takes the
// numbers from the fields of a file that the C library wrote.
template <auto& layout>
void to_chars_alone(benchmark::State& state) {
  const auto all = layout.values();
  char text[32];
  for (auto _ : state) {
    for (const auto value : all) benchmark::DoNotOptimize(std::to_chars(text, text + 32, value));
  }
}

template <auto& layout>
void from_chars_alone(benchmark::State& state) {
  const auto all = layout.values();
  layout.write_in_c(all);
  const std::string text = support::file_bytes(file_name);
  std::remove_const_t<decltype(all)> got(all.size());
  for (auto _ : state) bench::from_chars_all(text, got);
  bench::check(got == all, "std::from_chars");
}

// The number is the highest wanted ratio of our time to the baseline's, and 0.35 asks for about a
// third of it. Some of our routines appear twice, against stdio and against the conversions alone.
const bench::Workload workloads[] = {
    {"es_write", 0.35, write_records<es>, write_in_c<es>},
    {"f_write", 0.55, write_records<f>, write_in_c<f>},
    {"i_write", 0.70, write_records<i>, write_in_c<i>},
    {"es_read", 0.60, read_records<es>, read_in_c<es>},
    {"i_read", 0.75, read_records<i>, read_in_c<i>},
    {"internal_write", 1.0, internal_write, internal_write_in_c},
    {"i_write_to_chars", 2.0, write_records<i>, to_chars_alone<i>},
    {"i_read_from_chars", 2.0, read_records<i>, from_chars_alone<i>},
    {"es_read_from_chars", 2.0, read_records<es>, from_chars_alone<es>},
};

}  // namespace
