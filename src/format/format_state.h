// The state of a format: the field that is to be edited next, and the modes in effect for it.
#pragma once

#include <cstdint>

#include "tavrun/convert_real.h"
#include "tavrun/format.h"
#include "tavrun/format_tables.h"
#include "units/lub.h"

namespace tavrun {

// What a blank inside a numeric input field means.
enum class BlankEdit : uint8_t {
  unset,  // nothing in an integer, a zero in a real
  null,   // BN
  zero,   // BZ
};

// All zeros is a state without a unit: no sign, a decimal point, rounding to nearest.
struct for_fmt_state {
  // The field.
  int64_t w;
  int32_t d;  // m of I, B, O and Z
  int32_t e;
  for_fmt_code code;   // a base code
  bool minimal_width;  // the format gave w as 0
  bool free_form;      // output: F and G editing start in the first column
  bool logical_token;  // input: a number is T or F, and A editing takes the leftmost characters

  // The modes, which the unit sets and control edit descriptors change.
  int8_t k;
  BlankEdit blank;
  RoundMode round;
  bool plus_sign;
  bool decimal_comma;

  // The conventions of output.
  bool keep_minus_zero;
  bool nonzero_is_true;
  bool alt_g_rule;
  bool within_range;   // digits never stand for more than the largest value, which input refuses
  cvt_options g_zero;  // the CVT_OPT_G_ZERO_ bit that is in effect, if any
};

// The three routines below expect a state of all zeros.

inline void take_input_modes(for_fmt_state& fs, const lub& unit) {
  fs.blank = unit.modes.blank_null ? BlankEdit::null : BlankEdit::zero;
  fs.round = unit.modes.round;
  fs.decimal_comma = unit.modes.decimal == DecimalMode::comma;
}

inline void take_output_modes(for_fmt_state& fs, const lub& unit) {
  fs.round = unit.modes.round;
  fs.plus_sign = unit.modes.sign == SignMode::plus;
  fs.decimal_comma = unit.modes.decimal == DecimalMode::comma;
  fs.keep_minus_zero = unit.options.keep_minus_zero;
  fs.nonzero_is_true = unit.options.true_is_one;
  fs.alt_g_rule = unit.options.alt_list_widths;
  fs.g_zero = unit.options.std_style ? CVT_OPT_G_ZERO_FFORM : 0;
}

// For list-directed and namelist output, whose every value input takes back. `compact` writes a
// zero without an exponent.
inline void take_list_output_modes(for_fmt_state& fs, const lub& unit, bool compact) {
  take_output_modes(fs, unit);
  fs.k = 1;
  fs.within_range = true;
  fs.g_zero = compact ? CVT_OPT_G_ZERO_FFORM_LIS : 0;
}

// The fields of list-directed and namelist I/O on this unit.
inline const for_list_fields& list_fields(const lub& unit) {
  return unit.options.alt_list_widths ? for__wfs_msf_table : for__wfs_table;
}

// An integer gets at least one digit.
inline void set_list_output_field(for_fmt_state& fs, for_list_field field) {
  fs.w = field.w;
  fs.d = field.d != 0 ? field.d : 1;
  fs.e = field.e;
  fs.code = field.code;
}

}  // namespace tavrun
