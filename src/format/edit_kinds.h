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

struct Edit {
  EditKind kind;
  uint8_t radix;  // of B, O and Z
  uint16_t form;  // the cvt_options of real output
};

// By for_fmt_code.
inline constexpr auto edits = [] {
  std::array<Edit, UINT8_MAX + 1> table = {};
  auto set = [&](Edit edit, std::initializer_list<int> codes) {
    for (int code : codes) table[code] = edit;
  };
  auto real = [](uint16_t form) { return Edit{EditKind::real, 0, form}; };
  set({EditKind::character, 0, 0}, {FOR_FMT_A, FOR_FMT_A_W, FOR_FMT_STRING});
  set({EditKind::integer, 0, 0}, {FOR_FMT_I, FOR_FMT_I_W, FOR_FMT_I_WM});
  set({EditKind::logical, 0, 0}, {FOR_FMT_L, FOR_FMT_L_W});
  set({EditKind::bits, 2, 0}, {FOR_FMT_B, FOR_FMT_B_W, FOR_FMT_B_WM});
  set({EditKind::bits, 8, 0}, {FOR_FMT_O, FOR_FMT_O_W, FOR_FMT_O_WM});
  set({EditKind::bits, 16, 0}, {FOR_FMT_Z, FOR_FMT_Z_W, FOR_FMT_Z_WM});
  set(real(CVT_OPT_F_FORM), {FOR_FMT_F, FOR_FMT_F_WD});
  set(real(CVT_OPT_E_FORM | CVT_OPT_D_LETTER), {FOR_FMT_D, FOR_FMT_D_WD});
  set(real(CVT_OPT_E_FORM), {FOR_FMT_E, FOR_FMT_E_WD});
  set(real(CVT_OPT_E_FORM | CVT_OPT_EXP_WIDTH), {FOR_FMT_E_WDE});
  set(real(CVT_OPT_EN), {FOR_FMT_EN, FOR_FMT_EN_WD});
  set(real(CVT_OPT_EN | CVT_OPT_EXP_WIDTH), {FOR_FMT_EN_WDE});
  set(real(CVT_OPT_ES), {FOR_FMT_ES, FOR_FMT_ES_WD});
  set(real(CVT_OPT_ES | CVT_OPT_EXP_WIDTH), {FOR_FMT_ES_WDE});
  set({EditKind::general, 0, 0}, {FOR_FMT_G, FOR_FMT_G_WD});
  set({EditKind::general, 0, CVT_OPT_EXP_WIDTH}, {FOR_FMT_G_WDE});
  return table;
}();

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
