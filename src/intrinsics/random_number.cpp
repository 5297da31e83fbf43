// RANDOM_NUMBER and RANDOM_SEED: L'Ecuyer's 1988 combination of two Lehmer generators.
#include <array>
#include <climits>

#include "core/bytes.h"
#include "core/process_state.h"
#include "intrinsics/arguments.h"
#include "intrinsics/clock_seed.h"
#include "tavrun/random.h"

namespace tavrun {
namespace {

// Two Lehmer generators run side by side, and each number is a scaled combination of their seeds.
// Both seeds live in for__static_threadstor_private, and a draw reads them, steps them, writes
// them back and scales the result. The vector entries fill several lanes from one starting pair
// through a table of jumps, so they use up the sequence just as that many single draws would.
// Seeds must stay from 1 to modulus - 1, and for_random_seed_put folds its input into that range.
constexpr int most_lanes = 4;

// seed = seed * multiplier mod modulus, with seeds from 1 to modulus - 1.
template <uint64_t multiplier, uint64_t modulus>
struct Lehmer {
  static constexpr uint32_t highest_seed = modulus - 1;

  // Entry k takes a seed k steps at once, so that the lanes of a vector need not wait on each
  // other.
  static constexpr auto jumps = [] {
    // Entry k is multiplier**k mod modulus. Both factors are below 2**31, so the product fits in
    // 64 bits before it is reduced.
    std::array<uint64_t, most_lanes + 1> powers = {1};
    for (size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * multiplier % modulus;
    return powers;
  }();

  // The table is of uint64_t, which widens the product. `steps` may go from 0 to most_lanes.
  static uint32_t after(uint32_t seed, int steps) { return seed * jumps[steps] % modulus; }

  // A seed of 0 would stay 0 at each step. Values already in range are kept; for First, 2147483563
  // becomes 1 and -1, read as 4294967295, becomes 171.
  static uint32_t seed_from(uint32_t value) {
    return value == 0 ? highest_seed : (value - 1) % highest_seed + 1;
  }
};

using First = Lehmer<40014, 2147483563>;
using Second = Lehmer<40692, 2147483399>;

constexpr float single_scale = 0x1p-31F;
// Not the nearest double to 1/2147483563, but the sequence is defined by it.
constexpr double double_scale = 0x1.000000a9ffffep-31;
constexpr for_real16 quad_scale = for_real16(1) / (First::highest_seed + 1);

struct Seeds {
  uint32_t first;
  uint32_t second;

  Seeds after(int steps) const {
    return {First::after(first, steps), Second::after(second, steps)};
  }

  // From 1 to First::highest_seed.
  int32_t combined() const {
    // Both seeds are below 2**31, so the casts and the difference fit. Seeds 5 and 7 differ by -2
    // and give 2147483560; equal seeds give 2147483562, never 0.
    const int32_t difference = int32_t(first) - int32_t(second);
    return difference > 0 ? difference : difference + int32_t{First::highest_seed};
  }
};

Seeds current_seeds() {
  return {for__static_threadstor_private.random_seed1, for__static_threadstor_private.random_seed2};
}

void set_seeds(Seeds seeds) {
  for__static_threadstor_private.random_seed1 = seeds.first;
  for__static_threadstor_private.random_seed2 = seeds.second;
}

template <typename Real>
Real draw(Real scale) {
  const Seeds next = current_seeds().after(1);
  set_seeds(next);
  return Real(next.combined()) * scale;
}

// Only lanes whose mask is negative draw; the others stay 0 and use up no number. With lanes 0 and
// 2 set, lane 0 is one step from the start, lane 2 is two, and the seeds move on by two. With none
// set they are written back as they were.
template <typename Vector, typename Mask, typename Real>
Vector draw_lanes(Mask mask, Real scale) {
  const Seeds start = current_seeds();
  Seeds last = start;
  Vector values = {};
  int drawn = 0;
#pragma GCC unroll most_lanes
  for (size_t lane = 0; lane < sizeof(Vector) / sizeof(Real); ++lane) {
    if (mask[lane] >= 0) continue;
    last = start.after(++drawn);
    values[lane] = Real(last.combined()) * scale;
  }
  set_seeds(last);
  return values;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

float for_random_number_single() { return draw(single_scale); }
double for_random_number() { return draw(double_scale); }
void for_random_number_quad(for_real16* result) { put(result, draw(quad_scale)); }

for_real4x4 for_simd_random_number_single() {
  // Inverting a zero mask makes each lane -1, so all of them draw.
  return draw_lanes<for_real4x4>(~for_mask4x4{}, single_scale);
}
for_real4x4 for_simd_random_number_single_mask(for_mask4x4 mask) {
  return draw_lanes<for_real4x4>(mask, single_scale);
}
for_real8x2 for_simd_random_number() {
  return draw_lanes<for_real8x2>(~for_mask8x2{}, double_scale);
}
for_real8x2 for_simd_random_number_mask(for_mask8x2 mask) {
  return draw_lanes<for_real8x2>(mask, double_scale);
}

int32_t for_random_seed_bit_size() { return sizeof(Seeds) * CHAR_BIT; }

void for_random_seed_put(const int32_t* seeds) {
  const int32_t first = seeds ? seeds[0] : seed_from_clock();
  // Without an array the second seed is stirred from the first, so the clock is asked once.
  const int32_t second = seeds ? seeds[1] : stir(first, 4);
  set_seeds({First::seed_from(first), Second::seed_from(second)});
}

// These are the folded seeds. Putting them back unchanged resumes the sequence from this point.
void for_random_seed_get(int32_t* seeds) { store(seeds, current_seeds()); }
