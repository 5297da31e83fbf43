// Computes the tables of tavrun/cvtas_tables.h at compile time. They are there for programs; the
// conversions themselves use the denser tables of powers.h.
#define CVTAS_DEFINING_TABLES
#include "cvtas/ieee.h"
#include "cvtas/long_power.h"
#include "cvtas/powers.h"
#include "tavrun/cvtas_tables.h"

namespace tavrun::cvtas {
namespace {

// Tabulates powers of ten as doubles and as 64-bit and 128-bit mantissas with separate binary
// exponents, adds maps for finding a power, and lists special bit patterns of three formats.
// Mantissas, exponents and map made from one list share their indices. A change to a list carries
// over to its tables, but the numbers of map blocks and the blocks given to step_back() are
// written out below and must be checked with it.
constexpr auto near_one = power_range<-47, 47>;
constexpr PowerList<-22, -45, -66, -85, -107, -127, -150, -173, -187, -206, -220, -243, -266, -289,
                    -305, -306, -307>
    tiny_t;
constexpr PowerList<22, 43, 65, 86, 109, 132, 155, 177, 180, 203, 220, 240, 263, 286, 307> huge_t;
constexpr PowerList<-25, -53, -81, -104, -132, -157, -184, -210, -233, -261, -289, -314, -342, -367,
                    -395>
    tiny_64;
constexpr PowerList<27, 55, 77, 105, 133, 161, 188, 214, 242, 269, 297, 320, 345> huge_64;
constexpr auto below_one = power_range<-27, -1>;
constexpr PowerList<-53, -108, -164, -219, -274, -327, -379, -425, -479, -534> tiny_128;
constexpr PowerList<55, 110, 165, 219, 275, 315, 369, 425, 478, 534> huge_128;
constexpr PowerList<-512, -1024, -2048, -4096> tiny_tiny;
constexpr PowerList<512, 1024, 2048, 4096> huge_huge;

constexpr double as_double(const LongPower& power) {
  const Magnitude<uint64_t> leading = {power.mantissa.back(), binary_exponent(power.tens)};
  // Rounding up changes the top word just when bits lie below it. pack() has to know, since what
  // looks like a tie in that word must then round up, not to even. 5^27 fits in 64 bits, so 10^27
  // is exact there; 10^28 is not.
  const bool inexact = power.rounded_up<1>()[0] != leading.significand;
  return std::bit_cast<double>(pack<Double>(leading, inexact, false, Rounding::nearest_even));
}
constexpr uint64_t mantissa_64(const LongPower& power) { return power.rounded_to_nearest<1>()[0]; }
constexpr Words<2> mantissa_128(const LongPower& power) { return power.rounded_to_nearest<2>(); }
constexpr int16_t exponent(const LongPower& power) { return int16_t(binary_exponent(power.tens)); }
// Makes the tiny lists ascend as the huge ones do, which the one-way searches of the map functions
// need.
constexpr int distance_from_one(const LongPower& power) {
  return std::max(power.tens, -power.tens);
}

constexpr int block_size = 8;

template <size_t blocks>
using Map = std::array<cvtas_pten_map_entry, blocks>;

// The index takes the low bits and must stay below 2^CVTAS_MAP_INDEX_BITS, or it would run into
// the distance above it.
constexpr cvtas_pten_map_entry map_entry(auto list, size_t index) {
  return tabulate(list, distance_from_one)[index] << CVTAS_MAP_INDEX_BITS | index;
}

// Names the first power at least as far from one as the block's start, or the last power if none
// is. In tiny_t, block 3 starts at 24, past 22, and gets 10^-45.
template <size_t blocks>
constexpr Map<blocks> tiny_map(auto list) {
  const auto distances = tabulate(list, distance_from_one);
  Map<blocks> map = {};
  for (size_t block = 0, index = 0; block < blocks; ++block) {
    while (index + 1 < distances.size() && distances[index] < int(block * block_size)) ++index;
    map[block] = map_entry(list, index);
  }
  return map;
}

// Names the last power no farther from one than the block's start, or the first power if none is.
// In huge_t, block 6 starts at 48 and gets 10^43, while block 0 still gets 10^22.
template <size_t blocks>
constexpr Map<blocks> huge_map(auto list) {
  const auto distances = tabulate(list, distance_from_one);
  Map<blocks> map = {};
  for (size_t block = 0, index = 0; block < blocks; ++block) {
    while (index + 1 < distances.size() && distances[index + 1] <= int(block * block_size)) ++index;
    map[block] = map_entry(list, index);
  }
  return map;
}

// Makes a block name the power just before the one that the rule gives it.
template <size_t blocks>
constexpr Map<blocks> step_back(Map<blocks> map, auto list, size_t block) {
  // The low bits give back the index. The block must not name entry 0, which has nothing before
  // it.
  map[block] = map_entry(list, map[block] % (1 << CVTAS_MAP_INDEX_BITS) - 1);
  return map;
}

template <typename Format, typename... More>
constexpr auto special_values(More... more) {
  return std::array<typename Format::Bits, 6 + sizeof...(more)>{0,
                                                                Format::sign_bit,
                                                                Format::quiet_nan,
                                                                Format::default_nan,
                                                                Format::infinity,
                                                                Format::sign_bit | Format::infinity,
                                                                more...};
}

constexpr uint64_t double_unit_roundoff = 0x3CA0000000000000;
// The double just below 0x47EFFFFFF0000000, which is half way between the largest Single and
// 2^128.
constexpr uint64_t last_before_single_overflow = 0x47EFFFFFEFFFFFFF;
constexpr uint64_t first_normal_single = 0x380FFFFFF0000000;
constexpr uint64_t first_after_single_underflow = 0x3690000000000001;

}  // namespace

// A constexpr variable has internal linkage by default; extern makes the tables visible to the
// linker.
#define TABLE extern constexpr auto

TAVRUN_BEGIN_API

TABLE cvtas_pten_word = word_powers_of_ten;

TABLE cvtas_pten_t = tabulate(near_one, as_double);
TABLE cvtas_tiny_pten_t = tabulate(tiny_t, as_double);
// Block 39 starts at 312, beyond the whole list, and would get 10^-307; stepped back it names
// 10^-306. Block 40 keeps 10^-307.
TABLE cvtas_tiny_pten_t_map = step_back(tiny_map<41>(tiny_t), tiny_t, 39);
TABLE cvtas_huge_pten_t = tabulate(huge_t, as_double);
// Block 23 starts at 184 and would get 10^180; stepped back it names 10^177.
TABLE cvtas_huge_pten_t_map = step_back(huge_map<40>(huge_t), huge_t, 23);

TABLE cvtas_pten_64 = tabulate(near_one, mantissa_64);
TABLE cvtas_pten_64_bexp = tabulate(near_one, exponent);
TABLE cvtas_tiny_pten_64 = tabulate(tiny_64, mantissa_64);
TABLE cvtas_tiny_pten_64_bexp = tabulate(tiny_64, exponent);
TABLE cvtas_tiny_pten_64_map = tiny_map<50>(tiny_64);
TABLE cvtas_huge_pten_64 = tabulate(huge_64, mantissa_64);
TABLE cvtas_huge_pten_64_bexp = tabulate(huge_64, exponent);
TABLE cvtas_huge_pten_64_map = huge_map<45>(huge_64);

TABLE cvtas_pten_128 = tabulate(below_one, mantissa_128);
TABLE cvtas_pten_128_bexp = tabulate(below_one, exponent);
TABLE cvtas_tiny_pten_128 = tabulate(tiny_128, mantissa_128);
TABLE cvtas_tiny_pten_128_bexp = tabulate(tiny_128, exponent);
TABLE cvtas_tiny_pten_128_map = tiny_map<67>(tiny_128);
TABLE cvtas_huge_pten_128 = tabulate(huge_128, mantissa_128);
TABLE cvtas_huge_pten_128_bexp = tabulate(huge_128, exponent);
// Block 67, which starts at 536, is the first to reach 10^534, hence 68 blocks. The tiny map names
// its last power from block 66 on.
TABLE cvtas_huge_pten_128_map = huge_map<68>(huge_128);
// These lists have no map: their exponents double, so products of different entries give every
// multiple of 512 up to 7680.
TABLE cvtas_tiny_tiny_pten_128 = tabulate(tiny_tiny, mantissa_128);
TABLE cvtas_tiny_tiny_pten_128_bexp = tabulate(tiny_tiny, exponent);
TABLE cvtas_huge_huge_pten_128 = tabulate(huge_huge, mantissa_128);
TABLE cvtas_huge_huge_pten_128_bexp = tabulate(huge_huge, exponent);

TABLE cvtas_globals_s = special_values<Single>();
TABLE cvtas_globals_t = special_values<Double>(double_unit_roundoff, last_before_single_overflow,
                                               first_normal_single, first_after_single_underflow);
TABLE cvtas_globals_x = special_values<Quad>();

TAVRUN_END_API

}  // namespace tavrun::cvtas
