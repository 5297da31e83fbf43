// The data and the files that the workloads of I/O statements have in common.
#pragma once

#include <charconv>
#include <cmath>
#include <random>
#include <string_view>
#include <vector>

#include "support/fortran.h"
#include "workload.h"

namespace bench {

// Reals with all their digits, from 1e-3 to 1e4 in magnitude; the same in every run.
inline std::vector<double> sample_reals(size_t count) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> exponent(-3, 4);
  std::vector<double> all(count);
  for (double& value : all) value = (random() % 2 ? -1 : 1) * std::pow(10, exponent(random));
  return all;
}

// Whether a value is another that has been through list-directed or namelist output.
inline bool same_15_digits(double a, double b) { return std::abs(a / b - 1) < 1e-14; }

inline void open_buffered(int32_t unit, const char* file) {
  const fortran::Keys keys = {
      {FOR_KEY_FILE, file}, {FOR_KEY_STATUS, "UNKNOWN"}, {FOR_KEY_BUFFERED, "YES"}};
  check(fortran::open_unit(unit, keys) == 0, "OPEN");
}

// Takes the numbers of `text`, fields apart by blanks and line ends, through std::from_chars alone:
// the bare conversion that a READ of the same text is measured against.
template <typename T>
void from_chars_all(std::string_view text, std::vector<T>& values) {
  const char* next = text.data();
  for (T& value : values) {
    while (*next == ' ' || *next == '\n' || *next == '+') ++next;
    next = std::from_chars(next, text.data() + text.size(), value).ptr;
  }
}

}  // namespace bench
