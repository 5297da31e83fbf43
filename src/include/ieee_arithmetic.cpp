// The module IEEE_ARITHMETIC: its constants, its inquiries and the underflow mode. Its procedures
// on real values are in ieee_arithmetic_values.cpp.
#include <xmmintrin.h>

#include <algorithm>
#include <optional>
#include <type_traits>

#include "core/fp_registers.h"
#include "intrinsics/arguments.h"
#include "tavrun/fpe.h"
#include "tavrun/ieee_modules.h"

namespace tavrun {
namespace {

// Picks a real kind for a requested precision and range, and reads or switches gradual underflow
// in the floating-point environment. The selection and underflow procedures are stamped out by
// macros for different argument widths and forward to shared helpers; the support inquiries answer
// true without consulting anything. Truth values leave through logical() as -1 or 0. The underflow
// mode is not stored here: it is read from the control state on each inquiry.
struct RealKind {
  int32_t kind;
  int64_t precision;  // decimal digits
  int64_t range;      // decimal exponent
};

// Rows must ascend in both limits: smallest_kind stops at the first row that fits, and
// selected_real_kind relies on a larger kind covering whatever a smaller one does.
constexpr RealKind real_kinds[] = {{4, 6, 37}, {8, 15, 307}, {16, 33, 4931}};
// When both requests fail the two codes are added, and the sum, -3, has to stay distinct from
// either.
constexpr int32_t no_such_precision = -1;
constexpr int32_t no_such_range = -2;

// The smallest kind whose `property` is at least `*wanted`; 0 when nothing is wanted.
template <typename Int>
std::optional<int32_t> smallest_kind(const Int* wanted, int64_t RealKind::*property) {
  // 0 is below every real kind, so in the std::max of selected_real_kind the other request decides
  // alone.
  if (wanted == nullptr) return 0;
  // A precision of 7 passes over kind 4, which has 6 digits, and stops at kind 8 with 15. A
  // negative request matches no row.
  for (const RealKind& real : real_kinds)
    if (*wanted >= 0 && *wanted <= real.*property) return real.kind;
  return std::nullopt;
}

// Each request is resolved on its own and the larger kind wins: precision 6 with range 100 finds
// kinds 4 and 8, hence 8.
template <typename P, typename R>
int32_t selected_real_kind(const P* precision, const R* range) {
  const auto for_precision = smallest_kind(precision, &RealKind::precision);
  const auto for_range = smallest_kind(range, &RealKind::range);
  if (for_precision && for_range) return std::max(*for_precision, *for_range);
  // Precision 40 with range 100 fails on precision alone and gives -1; precision 40 with range
  // 5000 gives -3.
  return (for_precision ? 0 : no_such_precision) + (for_range ? 0 : no_such_range);
}

bool underflow_is_gradual() { return (for_get_fpe_() & FOR_FPE_FLUSH_TO_ZERO) == 0; }

// Changes one flag and hands the other modes back as they were read. Going gradual also clears
// denormals-are-zero, because with that bit set denormal operands would still be read as zero even
// though results were no longer flushed. MXCSR belongs to the calling thread, so the direct write
// reaches no other.
void set_underflow_mode(bool gradual) {
  const uint32_t other_modes = for_get_fpe_() & ~FOR_FPE_FLUSH_TO_ZERO;
  const uint32_t mode = gradual ? other_modes : other_modes | FOR_FPE_FLUSH_TO_ZERO;
  for_set_fpe_(&mode);
  // for_set_fpe_ turns flushing on, but never off.
  if (gradual) _mm_setcsr(_mm_getcsr() & ~(mxcsr_flush_to_zero | mxcsr_denormals_are_zero));
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void ieee_arithmetic_init() {}

// The class constants hold the FOR_FP_ codes that value_of_class switches on, so they can be
// passed straight to the value procedures.
const int32_t ieee_arithmetic_mp_ieee_signaling_nan_ = FOR_FP_SIGNALING_NAN;
const int32_t ieee_arithmetic_mp_ieee_quiet_nan_ = FOR_FP_QUIET_NAN;
const int32_t ieee_arithmetic_mp_ieee_positive_inf_ = FOR_FP_POSITIVE_INF;
const int32_t ieee_arithmetic_mp_ieee_negative_inf_ = FOR_FP_NEGATIVE_INF;
const int32_t ieee_arithmetic_mp_ieee_positive_normal_ = FOR_FP_POSITIVE_NORMAL;
const int32_t ieee_arithmetic_mp_ieee_negative_normal_ = FOR_FP_NEGATIVE_NORMAL;
const int32_t ieee_arithmetic_mp_ieee_positive_denormal_ = FOR_FP_POSITIVE_DENORMAL;
const int32_t ieee_arithmetic_mp_ieee_negative_denormal_ = FOR_FP_NEGATIVE_DENORMAL;
const int32_t ieee_arithmetic_mp_ieee_positive_zero_ = FOR_FP_POSITIVE_ZERO;
const int32_t ieee_arithmetic_mp_ieee_negative_zero_ = FOR_FP_NEGATIVE_ZERO;
const int32_t ieee_arithmetic_mp_ieee_other_value_ = FOR_FP_OTHER_VALUE;

const int32_t ieee_arithmetic_mp_ieee_nearest_ = FOR_IEEE_NEAREST;
const int32_t ieee_arithmetic_mp_ieee_down_ = FOR_IEEE_DOWN;
const int32_t ieee_arithmetic_mp_ieee_up_ = FOR_IEEE_UP;
const int32_t ieee_arithmetic_mp_ieee_to_zero_ = FOR_IEEE_TO_ZERO;
const int32_t ieee_arithmetic_mp_ieee_other_ = FOR_IEEE_OTHER;

// Classes and rounding modes are both plain 32-bit codes, so one macro compares either by value.
#define COMPARISON(name, relation)                                                    \
  int32_t ieee_arithmetic_mp_for_ieee_##name##_(const int32_t* a, const int32_t* b) { \
    return logical(*a relation * b);                                                  \
  }

COMPARISON(class_eq, ==)
COMPARISON(class_neq, !=)
COMPARISON(round_eq, ==)
COMPARISON(round_neq, !=)

#define SUPPORTED(what)                                                             \
  int32_t ieee_arithmetic_mp_for_ieee_support_##what##_() { return logical(true); } \
  int32_t ieee_arithmetic_mp_for_ieee_support_##what##_all_() { return logical(true); }

SUPPORTED(datatype)
SUPPORTED(denormal)
SUPPORTED(divide)
SUPPORTED(inf)
SUPPORTED(io)
SUPPORTED(nan)
SUPPORTED(rounding)
SUPPORTED(sqrt)
SUPPORTED(standard)
SUPPORTED(underflow_control)

#define SELECTED_REAL_KIND(kinds, P, R)                                                       \
  int32_t ieee_arithmetic_mp_for_ieee_selected_real_kind_##kinds##_(const P* p, const R* r) { \
    return selected_real_kind(p, r);                                                          \
  }

SELECTED_REAL_KIND(k11, int8_t, int8_t)
SELECTED_REAL_KIND(k12, int8_t, int16_t)
SELECTED_REAL_KIND(k14, int8_t, int32_t)
SELECTED_REAL_KIND(k18, int8_t, int64_t)
SELECTED_REAL_KIND(k21, int16_t, int8_t)
SELECTED_REAL_KIND(k22, int16_t, int16_t)
SELECTED_REAL_KIND(k24, int16_t, int32_t)
SELECTED_REAL_KIND(k28, int16_t, int64_t)
SELECTED_REAL_KIND(k41, int32_t, int8_t)
SELECTED_REAL_KIND(k42, int32_t, int16_t)
SELECTED_REAL_KIND(k44, int32_t, int32_t)
SELECTED_REAL_KIND(k48, int32_t, int64_t)
SELECTED_REAL_KIND(k81, int64_t, int8_t)
SELECTED_REAL_KIND(k82, int64_t, int16_t)
SELECTED_REAL_KIND(k84, int64_t, int32_t)
SELECTED_REAL_KIND(k88, int64_t, int64_t)

#define UNDERFLOW_MODE(kind, Logical)                                                     \
  void ieee_arithmetic_mp_for_ieee_get_underflow_mode_##kind##_(                          \
      std::add_pointer_t<Logical> gradual) {                                              \
    *gradual = Logical(logical(underflow_is_gradual()));                                  \
  }                                                                                       \
  void ieee_arithmetic_mp_for_ieee_set_underflow_mode_##kind##_(const Logical* gradual) { \
    set_underflow_mode(is_true(*gradual));                                                \
  }

UNDERFLOW_MODE(k1, int8_t)
UNDERFLOW_MODE(k2, int16_t)
UNDERFLOW_MODE(k4, int32_t)
UNDERFLOW_MODE(k8, int64_t)
