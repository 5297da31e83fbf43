// The values that the workloads of text I/O transfer.
#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace bench {

// Reals with all their digits, from 1e-3 to 1e4 in magnitude.
inline std::vector<double> random_reals(size_t count) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> exponent(-3, 4);
  std::vector<double> all(count);
  for (double& value : all) value = (random() % 2 ? -1 : 1) * std::pow(10, exponent(random));
  return all;
}

}  // namespace bench
