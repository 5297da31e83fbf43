// IRAND, DRAND, FRAND, RANDOM, RANF and SEED: the minimal-standard Lehmer generator.
#include <algorithm>
#include <atomic>

#include "intrinsics/clock_seed.h"
#include "tavrun/random.h"

int32_t _FFrseed = 1;
int32_t _FFrorigseed = 1;
int32_t _FFrandom_lock = 0;

namespace tavrun {
namespace {

constexpr int64_t multiplier = 48271;
constexpr int64_t modulus = 2147483647;
constexpr float highest_frand = 0.9999999F;

// The program may have set any seed: 0 counts as modulus - 1, and the result is always positive.
int32_t seed_after(int32_t seed, int64_t factor) {
  const int64_t residue = (seed == 0 ? modulus - 1 : seed) * factor % modulus;
  return int32_t(residue > 0 ? residue : residue + modulus);
}

void set_seed(int32_t seed) {
  _FFrandom_lock = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  _FFrseed = seed;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  _FFrandom_lock = 0;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int32_t __FFirand() {
  const int32_t next = seed_after(_FFrseed, multiplier);
  set_seed(next);
  return next;
}

double __FFdrand() { return double(__FFirand()) / modulus; }
float __FFfrand() { return std::min(float(__FFirand()) * 0x1p-31F, highest_frand); }
void random_(float* result) { *result = __FFfrand(); }
float for_ranf_s1() { return float(__FFirand()); }

for_real4x4 for_ranf_v4() {
  constexpr int lanes = 4;
  for_real4x4 values = {};
  int32_t last = 0;
  int64_t factor = 1;
  // Unrolled, the factors are constants and no lane waits on another.
#pragma GCC unroll lanes
  for (int lane = 0; lane < lanes; ++lane) {
    factor = factor * multiplier % modulus;
    last = seed_after(_FFrseed, factor);
    values[lane] = float(last);
  }
  set_seed(last);
  return values;
}

void __FFsetseed(int32_t seed) {
  _FFrorigseed = seed;
  set_seed(seed);
}

void seed_(const int32_t* seed) {
  __FFsetseed(*seed == FOR_SEED_FROM_CLOCK ? seed_from_clock() : *seed);
}
int32_t __FFgetseed() { return _FFrseed; }
void __FFresetseed() { set_seed(_FFrorigseed); }
