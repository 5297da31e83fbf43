// The module IEEE_EXCEPTIONS: its constants, and its procedures for LOGICAL(2) and LOGICAL(8).
#include <type_traits>

#include "intrinsics/arguments.h"
#include "tavrun/ieee_modules.h"

using namespace tavrun;

// Exports the exception flags as constants and adapts the flag and halting-mode procedures to
// LOGICAL(2) and LOGICAL(8). Each adapter converts between the caller's width and a 32-bit local,
// and leaves the real work to the matching __for_ieee_ routine. No state is kept here, and the
// support inquiries simply answer true.
void ieee_exceptions_init() {}

const int32_t ieee_exceptions_mp_ieee_underflow_ = FOR_IEEE_UNDERFLOW;
const int32_t ieee_exceptions_mp_ieee_overflow_ = FOR_IEEE_OVERFLOW;
const int32_t ieee_exceptions_mp_ieee_divide_by_zero_ = FOR_IEEE_DIVIDE_BY_ZERO;
const int32_t ieee_exceptions_mp_ieee_invalid_ = FOR_IEEE_INVALID;
const int32_t ieee_exceptions_mp_ieee_inexact_ = FOR_IEEE_INEXACT;
const int32_t ieee_exceptions_mp_ieee_usual_[] = {FOR_IEEE_OVERFLOW, FOR_IEEE_DIVIDE_BY_ZERO,
                                                  FOR_IEEE_INVALID};
// The three usual flags come first, in the same order as above. Both lists are spelled out, so a
// change to one does not reach the other.
const int32_t ieee_exceptions_mp_ieee_all_[] = {FOR_IEEE_OVERFLOW, FOR_IEEE_DIVIDE_BY_ZERO,
                                                FOR_IEEE_INVALID, FOR_IEEE_UNDERFLOW,
                                                FOR_IEEE_INEXACT};

// The 32-bit local is needed because the routine called works on an int32_t: given the address of
// a two-byte variable it would write past its end, and of an eight-byte one it would fill only
// half. Converting back sign-extends, so -1 stays all ones in either width. Narrowing on the way
// in keeps the low bit, which is the one is_true tests.
#define GET_AND_SET(what, kind, Logical)                                                       \
  void ieee_exceptions_mp_for_ieee_get_##what##_##kind##_(const int32_t* flag,                 \
                                                          std::add_pointer_t<Logical> value) { \
    int32_t default_kind;                                                                      \
    __for_ieee_get_##what##_(flag, &default_kind);                                             \
    *value = Logical(default_kind);                                                            \
  }                                                                                            \
  void ieee_exceptions_mp_for_ieee_set_##what##_##kind##_(const int32_t* flag,                 \
                                                          const Logical* value) {              \
    const auto default_kind = int32_t(*value);                                                 \
    __for_ieee_set_##what##_(flag, &default_kind);                                             \
  }

GET_AND_SET(flag, k2, int16_t)
GET_AND_SET(flag, k8, int64_t)
GET_AND_SET(halting_mode, k2, int16_t)
GET_AND_SET(halting_mode, k8, int64_t)

int32_t ieee_exceptions_mp_for_ieee_support_flag_() { return logical(true); }
int32_t ieee_exceptions_mp_for_ieee_support_flag_all_() { return logical(true); }
int32_t ieee_exceptions_mp_for_ieee_support_halting_() { return logical(true); }
