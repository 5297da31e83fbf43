// The storage of dynamic COMMON blocks. A program may replace this function, so it stands alone and
// out of link-time optimization, where no caller can inline it.
#include "core/heap.h"
#include "tavrun/memory.h"

using namespace tavrun;

int32_t _FTN_ALLOC(void** block, int64_t* size, char*) {
  *block = nullptr;
  const Status outcome = *size == 0 ? ok : for__get_vm(*size, block);
  if (outcome != ok) *size = 0;
  return outcome;
}
