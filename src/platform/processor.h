// What this processor offers beyond the instructions that every x86-64 has.
#pragma once

#include <sys/platform/x86.h>

namespace tavrun {

// Whether routines marked [[gnu::target("avx2")]] may run. The C library has asked the processor
// and the kernel already, so this is only a look at a table.
inline bool has_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }

}  // namespace tavrun
