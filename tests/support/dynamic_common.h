// The entry of a procedure that declares one dynamic COMMON block.
#pragma once

#include "tavrun/memory.h"

namespace support {

// Answers the block's address.
inline char* enter_with_common(const char* procedure, const char* name, int64_t size,
                               uint64_t flags = 0) {
  void* address = nullptr;
  const struct {
    for_dyncom_list head;
    for_dyncom_entry entry;
  } list = {{1, procedure, flags}, {name, &address, size}};
  f90_dyncom(&list.head);
  return static_cast<char*>(address);
}

}  // namespace support
