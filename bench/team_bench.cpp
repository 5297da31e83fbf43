// Internal WRITE and READ on a team of OpenMP threads, each on its own string, beside snprintf and
// strtod on as many: the statements of a program's workers must not wait on one another.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "samples.h"
#include "support/formatted.h"
#include "tavrun/list_io.h"
#include "workload.h"

namespace {

using namespace fortran;

constexpr size_t value_count = 64 * 1024;  // shared out among the team

const std::vector<int32_t>& integers() {
  static const std::vector<int32_t> all = [] {
    std::mt19937 random(1);
    std::vector<int32_t> values(value_count);
    for (int32_t& value : values) value = int32_t(random()), value >>= random() % 31;
    return values;
  }();
  return all;
}

const std::vector<std::string>& reals_as_text() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> texts;
    for (double value : bench::sample_reals(value_count)) {
      char field[32];
      std::snprintf(field, sizeof field, "%24.16E", value);
      texts.emplace_back(field);
    }
    return texts;
  }();
  return all;
}

// WRITE (text, '(I0)') n, for each value of the thread's share.
template <int team>
void internal_write(benchmark::State& state) {
  const std::vector<int32_t>& all = integers();
  for (auto _ : state) {
#pragma omp parallel num_threads(team)
    {
      std::string text(32, ' ');
      int32_t n = 0;
      const Items items(text, n);
      const Format format = "(I0)";
      FormattedStatement statement = Statement{.flags = 0};
#pragma omp for schedule(static)
      for (size_t k = 0; k < all.size(); ++k) {
        n = all[k];
        statement.run_internal(for_write_int_fmt, items, &format.desc);
      }
    }
  }
}

template <int team>
void internal_write_in_c(benchmark::State& state) {
  const std::vector<int32_t>& all = integers();
  for (auto _ : state) {
#pragma omp parallel num_threads(team)
    {
      char text[32];
#pragma omp for schedule(static)
      for (size_t k = 0; k < all.size(); ++k)
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%d", all[k]));
    }
  }
}

// READ (text, *) x, for each text of the thread's share.
template <int team>
void internal_read(benchmark::State& state) {
  const std::vector<std::string>& texts = reals_as_text();
  std::vector<double> got(texts.size());
  for (auto _ : state) {
#pragma omp parallel num_threads(team)
    {
      double x = 0;
      Items items(texts[0], x);
      uint64_t& file_address = items.slots[1];
      Statement read = {FOR_UNIT_INTERNAL, 0};
#pragma omp for schedule(static)
      for (size_t k = 0; k < texts.size(); ++k) {
        file_address = slot(texts[k].data());
        read.run_internal(for_read_int_lis, items);
        got[k] = x;
      }
    }
  }
  for (size_t k = 0; k < texts.size(); ++k)
    bench::check(got[k] == std::strtod(texts[k].c_str(), nullptr), "internal READ on a team");
}

template <int team>
void internal_read_in_c(benchmark::State& state) {
  const std::vector<std::string>& texts = reals_as_text();
  for (auto _ : state) {
#pragma omp parallel num_threads(team)
    {
#pragma omp for schedule(static)
      for (size_t k = 0; k < texts.size(); ++k)
        benchmark::DoNotOptimize(std::strtod(texts[k].c_str(), nullptr));
    }
  }
}

// One thread against sixteen: each side's time on the team beside its time alone shows how far it
// scales.
const bench::Workload workloads[] = {
    {"team_write_1", 0, internal_write<1>, internal_write_in_c<1>, bench::Threads::started},
    {"team_write_16", 0, internal_write<16>, internal_write_in_c<16>, bench::Threads::started},
    {"team_read_1", 0, internal_read<1>, internal_read_in_c<1>, bench::Threads::started},
    {"team_read_16", 0, internal_read<16>, internal_read_in_c<16>, bench::Threads::started},
};

}  // namespace
