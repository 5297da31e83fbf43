// One real to and from its edited field, beside the C library's conversion of the same text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tavrun/convert_real.h"
#include "workload.h"

namespace {

// More values than a branch predictor can learn.
constexpr size_t value_count = 1 << 14;
constexpr cvt_extended_options no_options = {CVT_EXT_KIND, 0};

// Both signs, all digits, magnitudes from 1e-3 to 1e4.
const std::vector<double>& values() {
  // The fixed seed gives every run the same values, and both sides convert this one shared table.
  static const std::vector<double> all = [] {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> exponent(-3, 4);
    std::vector<double> made(value_count);
    // Drawing the exponent rather than the value spreads the magnitudes evenly over the decades:
    // an exponent of 2 gives 100, one of -3 gives 0.001.
    for (double& value : made) value = std::pow(10, exponent(random)) * (random() % 2 ? 1 : -1);
    return made;
  }();
  return all;
}

// One field described twice: the numbers and form go to the cvt routines, c_format to snprintf.
// The two must agree, because read_ours takes w characters from text that c_format printed.
struct Edit {
  int w, k, d, e;
  cvt_options form;
  const char* c_format;
};

constexpr Edit es = {24, 0, 16, 0, CVT_OPT_ES, "%24.16E"};
constexpr Edit f = {14, 0, 4, 0, CVT_OPT_F_FORM, "%14.4f"};
constexpr Edit g = {24, 1, 15, 3, CVT_OPT_EXP_WIDTH, "%24.15G"};

// Has to exceed the widest field, 24 characters, by at least the terminating null that snprintf
// adds.
constexpr size_t field_capacity = 32;

template <const Edit& edit>
void write_ours(benchmark::State& state) {
  const std::vector<double>& all = values();
  char field[field_capacity];
  size_t i = 0;
  int status = 0;
  for (auto _ : state) {
    // OR-ing the results keeps the bits of a failing status until the single check after the loop,
    // so no branch on it is timed. The index wraps, as there may be more iterations than values.
    status |= cvt_ieee_t_to_text_ex(&all[i++ % value_count], edit.w, edit.k, edit.d, 0, edit.e,
                                    edit.form | CVT_OPT_ROUND_GIVEN, field, no_options);
  }
  bench::check(status == CVT_TEXT_OK, "a real did not fit its field");
}

template <const Edit& edit>
void write_c(benchmark::State& state) {
  const std::vector<double>& all = values();
  char field[field_capacity];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        std::snprintf(field, sizeof field, edit.c_format, all[i++ % value_count]));
  }
}

struct Field {
  char text[field_capacity];
};

std::vector<Field> fields(const Edit& edit) {
  std::vector<Field> made(value_count);
  for (size_t i = 0; i < value_count; ++i) {
    std::snprintf(made[i].text, field_capacity, edit.c_format, values()[i]);
  }
  return made;
}

template <const Edit& edit>
void read_ours(benchmark::State& state) {
  // Static, because the benchmark library may call this function several times; the fields are
  // formatted once for each Edit the template is instantiated with.
  static const std::vector<Field> all = fields(edit);
  size_t i = 0;
  double value = 0;
  for (auto _ : state) {
    cvt_text_to_ieee_t_ex(all[i++ % value_count].text, edit.w, 0, edit.d,
                          CVT_OPT_BLANKS_IGNORED | CVT_OPT_ROUND_GIVEN, &value, no_options);
  }
  // The index has already moved past the last field converted, hence i - 1: after one iteration i
  // is 1 and the field is number 0. Only this last value is compared.
  bench::check(value == std::strtod(all[(i - 1) % value_count].text, nullptr), "the real read");
}

template <const Edit& edit>
void read_c(benchmark::State& state) {
  static const std::vector<Field> all = fields(edit);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(all[i++ % value_count].text, nullptr));
}

const bench::Workload workloads[] = {
    {"real_to_es", 0.25, write_ours<es>, write_c<es>},
    {"real_to_f", 0, write_ours<f>, write_c<f>},
    {"real_to_g", 0, write_ours<g>, write_c<g>},
    {"real_from_es", 0.35, read_ours<es>, read_c<es>},
    {"real_from_f", 0, read_ours<f>, read_c<f>},
};

}  // namespace
