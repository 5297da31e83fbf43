// What the program was started with. The command line (for__l_argc, for__a_argv) and the test of a
// yes-or-no variable (for_check_env_name) are part of the ABI.
#pragma once

#include <atomic>
#include <cstdint>

#include "tavrun/program.h"

namespace tavrun {

// The default I/O sizes: 0 until start-up has read them, then a value or one of these two.
inline constexpr int32_t env_unset = -1;
inline constexpr int32_t env_unusable = -2;

inline constinit int32_t for__l_blocksize = 0;    // FORT_BLOCKSIZE, rounded up to 512 bytes
inline constinit int32_t for__l_buffercount = 0;  // FORT_BUFFERCOUNT
inline constinit int32_t for__l_fmtrecl = 0;      // FORT_FMT_RECL
inline constinit int32_t for__l_ufmtrecl = 0;     // FORT_UFMT_RECL

// Reads the four, unless that has been done. A bad value is reported by the OPEN that needs it.
void for__default_io_sizes_env_init();

// Set when a unit is used; the exit handler clears it and closes the units only if it was set.
inline constinit std::atomic<bool> for__l_exit_hand_decl = false;

}  // namespace tavrun
