// State that belongs to the whole process and that several floors share.
#pragma once

#include <cstdint>

namespace tavrun {

// The last I/O condition, as ERRSNS hands it out.
struct for_errsns_record {
  int32_t io_err;   // the IOSTAT value
  int32_t sys_err;  // the errno that came with it, or 0
  int32_t stat;
  int32_t unit;
  int32_t cond;
};

inline constexpr uint32_t initial_random_seed1 = 2147483562;
inline constexpr uint32_t initial_random_seed2 = 2147483398;

struct ProcessState {
  uint32_t random_seed1 = initial_random_seed1;
  uint32_t random_seed2 = initial_random_seed2;
  for_errsns_record errsns = {};
  char specifier_name[64 + 1] = {};  // what the last message 103 or 104 named
};

inline constinit ProcessState for__static_threadstor_private;

}  // namespace tavrun
