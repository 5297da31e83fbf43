// The two entries of the coarray support that compiled code expects to find in this library.
#include "tavrun/iso_c_binding.h"

int32_t for_lt_eq() { return 0; }
int32_t for_lt_ne() { return 0; }
