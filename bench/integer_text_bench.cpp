// One I12 field written and read, for values of every length and both signs in random order.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tavrun/convert_integer.h"
#include "workload.h"

namespace {

constexpr int width = 12;
constexpr size_t sample_count = 1 << 14;  // too many for the branch predictor to learn

struct Sample {
  int32_t value;
  std::array<char, width + 1> text;
};

// Calls `convert` on one sample after another; it says whether it got the right result.
template <typename Convert>
void for_each_sample(benchmark::State& state, Convert convert) {
  std::mt19937 random(1);
  std::vector<Sample> samples(sample_count);
  for (Sample& sample : samples) {
    sample.value = int32_t(random());
    sample.value >>= random() % 31;
    std::snprintf(sample.text.data(), sample.text.size(), "%*d", width, sample.value);
  }
  size_t next = 0;
  bool right = true;
  for (auto _ : state) right &= convert(samples[next++ % sample_count]);
  bench::check(right, "an I12 field");
}

const bench::Workload integer_to_text(
    "integer_to_text", 0,
    [](benchmark::State& state) {
      for_each_sample(state, [](Sample& s) {
        return cvt_integer_to_text(s.value, width, 1, 0, s.text.data()) == CVT_TEXT_OK;
      });
    },
    [](benchmark::State& state) {
      for_each_sample(state, [](Sample& s) {
        return std::snprintf(s.text.data(), s.text.size(), "%12d", s.value) == width;
      });
    });

const bench::Workload text_to_integer(
    "text_to_integer", 0,
    [](benchmark::State& state) {
      for_each_sample(state, [](const Sample& s) {
        int32_t value;
        const int status =
            cvt_text_to_integer(s.text.data(), width, CVT_OPT_BLANKS_IGNORED, &value);
        return status == CVT_TEXT_OK && value == s.value;
      });
    },
    [](benchmark::State& state) {
      for_each_sample(state, [](const Sample& s) {
        return std::strtol(s.text.data(), nullptr, 10) == s.value;
      });
    });

}  // namespace
