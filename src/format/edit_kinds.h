// What the editing of input and of output have in common: which conversion a code and a type call
// for, and the options that mean the same in both directions.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "convert/radix.h"
#include "format/value_editing.h"
#include "tavrun/convert_real.h"

namespace tavrun {

enum class EditKind : uint8_t { none, character, integer, logical, bits, real, general };

// The numbers that a form of a descriptor is written with, behind its letters.
enum class Written : uint8_t { letters, w, w_d, w_d_e };

// The facts of one edit code, which the compiler, the interpreter, the field widths and the value
// editors all read.
struct Edit {
  EditKind kind;          // none for codes that edit no data
  uint8_t radix;          // of B, O and Z
  uint16_t form;          // the cvt_options of real output
  Written written;        // the numbers of this form
  for_fmt_code bare;      // the form written with the letters alone, which names the descriptor
  for_fmt_code compiled;  // the code that the compiler makes of this form; NONE for none
  uint8_t default_w;      // when not 0, the width that this descriptor has without w, whatever
                          // the value's type

  constexpr bool edits_data() const { return kind != EditKind::none; }
  // Iw, Bw, Ow and Zw show at least one digit; Iw.m and the others m of them.
  constexpr bool has_minimum_digits() const {
    return kind == EditKind::integer || kind == EditKind::bits;
  }
  constexpr bool gives_no_minimum_digits() const {
    return has_minimum_digits() && written < Written::w_d;
  }
  constexpr bool gives_no_width() const { return edits_data() && written == Written::letters; }
};

// By for_fmt_code.
inline constexpr auto edits = [] {
  std::array<Edit, UINT8_MAX + 1> table = {};
  using enum Written;
  struct Spelling {
    int code;
    Written written;
    int compiled = FOR_FMT_NONE;  // the code itself when NONE is not given below
  };
  // One descriptor: its forms, all of one kind. An exponent width given makes itself felt.
  auto set = [&](EditKind kind, uint8_t radix, uint16_t form,
                 std::initializer_list<Spelling> forms) {
    const auto bare = for_fmt_code(forms.begin()->code);
    for (const Spelling& f : forms) {
      const auto compiled = for_fmt_code(f.compiled != FOR_FMT_NONE ? f.compiled : f.code);
      const uint16_t own_form = form | (f.written == w_d_e ? CVT_OPT_EXP_WIDTH : 0);
      table[f.code] = {kind, radix, own_form, f.written, bare, compiled, 0};
    }
  };
  auto real = [&](uint16_t form, std::initializer_list<Spelling> forms) {
    set(EditKind::real, 0, form, forms);
  };
  set(EditKind::character, 0, 0, {{FOR_FMT_A, letters}, {FOR_FMT_A_W, w}});
  set(EditKind::character, 0, 0, {{FOR_FMT_STRING, w}});
  set(EditKind::integer, 0, 0,
      {{FOR_FMT_I, letters}, {FOR_FMT_I_W, w, FOR_FMT_I_WM}, {FOR_FMT_I_WM, w_d}});
  set(EditKind::logical, 0, 0, {{FOR_FMT_L, letters}, {FOR_FMT_L_W, w}});
  table[FOR_FMT_L].default_w = 2;
  set(EditKind::bits, 2, 0,
      {{FOR_FMT_B, letters}, {FOR_FMT_B_W, w, FOR_FMT_B_WM}, {FOR_FMT_B_WM, w_d}});
  set(EditKind::bits, 8, 0,
      {{FOR_FMT_O, letters}, {FOR_FMT_O_W, w, FOR_FMT_O_WM}, {FOR_FMT_O_WM, w_d}});
  set(EditKind::bits, 16, 0,
      {{FOR_FMT_Z, letters}, {FOR_FMT_Z_W, w, FOR_FMT_Z_WM}, {FOR_FMT_Z_WM, w_d}});
  real(CVT_OPT_F_FORM, {{FOR_FMT_F, letters}, {FOR_FMT_F_WD, w_d}});
  real(CVT_OPT_E_FORM | CVT_OPT_D_LETTER, {{FOR_FMT_D, letters}, {FOR_FMT_D_WD, w_d}});
  real(CVT_OPT_E_FORM, {{FOR_FMT_E, letters}, {FOR_FMT_E_WD, w_d}, {FOR_FMT_E_WDE, w_d_e}});
  real(CVT_OPT_EN, {{FOR_FMT_EN, letters}, {FOR_FMT_EN_WD, w_d}, {FOR_FMT_EN_WDE, w_d_e}});
  real(CVT_OPT_ES, {{FOR_FMT_ES, letters}, {FOR_FMT_ES_WD, w_d}, {FOR_FMT_ES_WDE, w_d_e}});
  // G0 and G0.d are also G_WDE, with w and e 0.
  set(EditKind::general, 0, 0, {{FOR_FMT_G, letters}, {FOR_FMT_G_WD, w_d}, {FOR_FMT_G_WDE, w_d_e}});
  // Descriptors that edit no data but are written with numbers or letters after their own.
  for (int code : {FOR_FMT_T, FOR_FMT_TL, FOR_FMT_TR}) {
    table[code] = {EditKind::none, 0, 0, w, for_fmt_code(code), for_fmt_code(code), 0};
  }
  for (int code : {FOR_FMT_DC, FOR_FMT_DP}) {
    table[code] = {EditKind::none, 0, 0, letters, for_fmt_code(code), for_fmt_code(code), 0};
  }
  return table;
}();

// Whether the item at a stop of the format edits a data item: a string is no data edit.
constexpr bool is_data_edit(for_fmt_code code) {
  return edits[code].edits_data() && code != FOR_FMT_STRING;
}

// The editing that G stands for.
constexpr EditKind natural_edit(int type) {
  if (is_integer_type(type)) return EditKind::integer;
  if (is_logical_type(type)) return EditKind::logical;
  return type == FOR_TYPE_CHARACTER ? EditKind::character : EditKind::real;
}

constexpr bool is_unsigned_type(int type) {
  return type == FOR_TYPE_UNSIGNED1 || type == FOR_TYPE_UNSIGNED2 || type == FOR_TYPE_UNSIGNED4 ||
         type == FOR_TYPE_UNSIGNED8;
}

enum class Precision : uint8_t { not_ieee, single, twice, quad };

constexpr Precision precision_of(int type) {
  switch (type) {
    case FOR_TYPE_REAL4:
    case FOR_TYPE_COMPLEX:
    case FOR_TYPE_COMPLEX4: return Precision::single;
    case FOR_TYPE_REAL8:
    case FOR_TYPE_COMPLEX8:
    case FOR_TYPE_DOUBLE_COMPLEX: return Precision::twice;
    case FOR_TYPE_REAL16:
    case FOR_TYPE_COMPLEX16: return Precision::quad;
    default: return Precision::not_ieee;
  }
}

// B, O and Z take the first four bytes of these types as one unsigned number, and all the bytes of
// the others as a string of bits.
constexpr bool has_bits_edited_as_word(int type) {
  return type == FOR_TYPE_LOGICAL ||
         (is_real_or_complex_type(type) && precision_of(type) == Precision::not_ieee);
}

constexpr cvt_options rounding_options(RoundMode mode) {
  switch (mode) {
    case RoundMode::up: return CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_UP;
    case RoundMode::down: return CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_DOWN;
    case RoundMode::zero: return CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_ZERO;
    case RoundMode::compatible: return CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_COMPATIBLE;
    default: return CVT_OPT_ROUND_GIVEN | CVT_OPT_ROUND_NEAREST;
  }
}

// `bit` when the condition holds.
constexpr uint32_t bit_if(bool condition, uint32_t bit) { return condition ? bit : 0; }

}  // namespace tavrun
