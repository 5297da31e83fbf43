// The exported tables of default fields and of type coercion.
#include <initializer_list>
#include <type_traits>

#include "tavrun/format_tables.h"

namespace {

using Indexes = std::initializer_list<int>;

// Codes that no item has, but for which the tables keep rows.
enum : int {
  reserved_real4 = 27,
  reserved_complex4 = 30,
  reserved_complex16 = 41,
  reserved_real8 = 47,
  reserved_wide_real = 49,
  reserved_real16 = 51,
  reserved_character = 57,
};

constexpr Indexes short_integers = {FOR_TYPE_INTEGER1,  FOR_TYPE_UNSIGNED1, FOR_TYPE_INTEGER2,
                                    FOR_TYPE_UNSIGNED2, FOR_TYPE_LOGICAL1,  FOR_TYPE_LOGICAL2};
constexpr Indexes integers4 = {FOR_TYPE_INTEGER4, FOR_TYPE_UNSIGNED4, FOR_TYPE_LOGICAL,
                               FOR_TYPE_LOGICAL4};
// coerce_integer_to_float uses this group too, so a type added here also becomes coercible to
// FOR_TYPE_REAL8.
constexpr Indexes integers8 = {FOR_TYPE_INTEGER8, FOR_TYPE_UNSIGNED8, FOR_TYPE_LOGICAL8};
// A complex type stands with the real type of its parts, so FOR_TYPE_COMPLEX8 is in reals8.
constexpr Indexes reals4 = {FOR_TYPE_REAL_VAX_F,   FOR_TYPE_REAL4,    reserved_real4,
                            FOR_TYPE_COMPLEX,      FOR_TYPE_COMPLEX4, reserved_complex4,
                            FOR_TYPE_COMPLEX_VAX_F};
constexpr Indexes reals8 = {FOR_TYPE_DOUBLE_COMPLEX, FOR_TYPE_COMPLEX_VAX_D, FOR_TYPE_COMPLEX_VAX_G,
                            FOR_TYPE_COMPLEX8,       FOR_TYPE_REAL_VAX_D,    FOR_TYPE_REAL_VAX_G,
                            FOR_TYPE_REAL8};
constexpr Indexes reals16 = {FOR_TYPE_REAL16, reserved_real16, FOR_TYPE_COMPLEX16};

// The rows of a table that have one value.
template <typename Table>
struct Rows {
  // Refers to an array without owning it; one written inside a call lasts until with_rows has
  // returned.
  Indexes indexes;
  std::remove_extent_t<decltype(Table::of)> value;
};

// `table` with these rows set. Its first row is that of the index `first`.
template <typename Table>
constexpr Table with_rows(std::initializer_list<Rows<Table>> rows, int first = 0,
                          Table table = {}) {
  // A later row wins over an earlier one for the same index, and an index in no row keeps what
  // `table` came with, by default zero.
  for (const Rows<Table>& row : rows) {
    // Readers must subtract the same `first`, as real_field_of does. An index outside the array
    // stops a constexpr table from compiling.
    for (int index : row.indexes) table.of[index - first] = row.value;
  }
  return table;
}

template <typename Table, typename Width>
constexpr Table widths_by_size(Width up_to_2, Width of_4, Width of_8, Width of_16) {
  // FOR_WIDTH_BY_LENGTH makes width_of_bits count the value's bytes: ten characters under O get 3
  // * 10 = 30 columns, while two get 7, the width of FOR_TYPE_INTEGER1, since 6 is less.
  return with_rows<Table>({
      {short_integers, up_to_2},
      {integers4, of_4},
      {reals4, of_4},
      {integers8, of_8},
      {reals8, of_8},
      {reals16, of_16},
      {{reserved_complex16, reserved_real8, reserved_wide_real}, of_16},
      {{FOR_TYPE_CHARACTER, reserved_character}, FOR_WIDTH_BY_LENGTH},
  });
}

constexpr for_list_field integer_field(uint8_t w) { return {w, 0, 0, FOR_FMT_I_W}; }
// A sign, a digit, the point, d digits and an exponent with letter and sign take d + e + 5
// columns. In for__wfs_table complex rows have just these, 7 + 2 + 5 = 14, and real rows one more,
// 15.
constexpr for_list_field real_field(uint8_t w, uint8_t d, uint8_t e) {
  return {w, d, e, FOR_FMT_G_WDE};
}

}  // namespace

constexpr for_integer_widths for__i_fmt_table = with_rows<for_integer_widths>(
    {{short_integers, 7}, {integers4, 12}, {integers8, 23}}, FOR_TYPE_INTEGER1);

// The second number, w_beyond_d, is the room for a sign, the point and the integer digits of the
// largest value: 39 + 2 = 41 for reals4, whose largest is about 3.4E38. edit_minimal_real adds d
// to it.
constexpr for_real_fields for__fedg_fmt_table = with_rows<for_real_fields>(
    {
        {reals4, {15, 41, 7, 2}},
        {reals8, {25, 311, 16, 2}},
        {reals16, {42, 4935, 33, 3}},
        {{reserved_real8}, {25, 311, 16, 2}},
        {{reserved_complex16, reserved_wide_real}, {42, 311, 33, 3}},
    },
    FOR_TYPE_REAL_VAX_F);

// One column more than the octal digits: 32 bits need 11, so 12. Z shares these widths though it
// needs fewer digits.
constexpr for_octal_hex_widths for__oz_fmt_table =
    widths_by_size<for_octal_hex_widths, int8_t>(7, 12, 23, 44);

// One column more than the bits; 129 is too large for int8_t.
constexpr for_binary_widths for__b_fmt_table =
    widths_by_size<for_binary_widths, int16_t>(17, 33, 65, 129);

// Each field holds every value of its type: a sign, the digits and the widest exponent, or under
// the alternative layout the F form of a value up to 10^7.
constexpr for_list_fields for__wfs_table = with_rows<for_list_fields>({
    {{FOR_TYPE_INTEGER1, FOR_TYPE_UNSIGNED1}, integer_field(5)},
    {{FOR_TYPE_INTEGER2, FOR_TYPE_UNSIGNED2}, integer_field(7)},
    {{FOR_TYPE_INTEGER4, FOR_TYPE_UNSIGNED4}, integer_field(12)},
    {{FOR_TYPE_INTEGER8, FOR_TYPE_UNSIGNED8}, integer_field(22)},
    {{FOR_TYPE_LOGICAL, FOR_TYPE_LOGICAL1, FOR_TYPE_LOGICAL2, FOR_TYPE_LOGICAL4, FOR_TYPE_LOGICAL8},
     {2, 0, 0, FOR_FMT_L_W}},
    {{FOR_TYPE_REAL4, FOR_TYPE_REAL_VAX_F, reserved_real4}, real_field(15, 7, 2)},
    {{FOR_TYPE_REAL8, FOR_TYPE_REAL_VAX_G}, real_field(24, 15, 3)},
    {{FOR_TYPE_REAL_VAX_D}, real_field(24, 16, 2)},
    {{FOR_TYPE_REAL16, reserved_real8, reserved_wide_real, reserved_real16}, real_field(43, 33, 4)},
    {{FOR_TYPE_COMPLEX, FOR_TYPE_COMPLEX4, FOR_TYPE_COMPLEX_VAX_F, reserved_complex4},
     real_field(14, 7, 2)},
    {{FOR_TYPE_DOUBLE_COMPLEX, FOR_TYPE_COMPLEX_VAX_G}, real_field(23, 15, 3)},
    {{FOR_TYPE_COMPLEX8}, real_field(24, 16, 3)},
    {{FOR_TYPE_COMPLEX_VAX_D}, real_field(23, 16, 2)},
    {{FOR_TYPE_COMPLEX16, reserved_complex16}, real_field(42, 33, 4)},
    {{FOR_TYPE_CHARACTER}, {255, 0, 0, FOR_FMT_A_W}},
    {{reserved_character}, {255, 0, 0, FOR_FMT_NONE}},
});

// Starts from a copy of for__wfs_table, so types not named here, such as FOR_TYPE_INTEGER4 and the
// logicals, keep their fields from there.
constexpr for_list_fields for__wfs_msf_table = with_rows<for_list_fields>(
    {
        {{FOR_TYPE_INTEGER1, FOR_TYPE_UNSIGNED1, FOR_TYPE_INTEGER2, FOR_TYPE_UNSIGNED2},
         integer_field(12)},
        {{FOR_TYPE_REAL4, FOR_TYPE_COMPLEX, FOR_TYPE_COMPLEX4}, real_field(16, 6, 2)},
        {{FOR_TYPE_REAL8, FOR_TYPE_DOUBLE_COMPLEX}, real_field(25, 15, 3)},
        {{FOR_TYPE_COMPLEX8}, real_field(25, 16, 3)},
    },
    0, for__wfs_table);

// coerce_type changes only the type and leaves the bytes as they are, so each pair must agree in
// size. A type without a row maps to 0, which leaves it unchanged: FOR_TYPE_INTEGER2 under F then
// fails in take_default_field.
constexpr for_type_map coerce_integer_to_float = with_rows<for_type_map>({
    {{FOR_TYPE_INTEGER4, FOR_TYPE_UNSIGNED4, FOR_TYPE_LOGICAL4}, FOR_TYPE_REAL4},
    {integers8, FOR_TYPE_REAL8},
});

constexpr for_type_map coerce_floating_to_integer = with_rows<for_type_map>({
    {{FOR_TYPE_REAL4, FOR_TYPE_REAL_VAX_F}, FOR_TYPE_INTEGER4},
    {{FOR_TYPE_REAL8, FOR_TYPE_REAL_VAX_D, FOR_TYPE_REAL_VAX_G}, FOR_TYPE_INTEGER8},
});

// Codes without a row hold null, and coerce_type then does nothing. G needs no row, since
// natural_edit follows the value's type.
constexpr for_type_maps for__coerce_data_types = with_rows<for_type_maps>({
    {{FOR_FMT_D, FOR_FMT_D_WD, FOR_FMT_E, FOR_FMT_E_WD, FOR_FMT_E_WDE, FOR_FMT_F, FOR_FMT_F_WD,
      FOR_FMT_EN, FOR_FMT_EN_WD, FOR_FMT_EN_WDE, FOR_FMT_ES, FOR_FMT_ES_WD, FOR_FMT_ES_WDE},
     &coerce_integer_to_float},
    {{FOR_FMT_I, FOR_FMT_I_W, FOR_FMT_I_WM, FOR_FMT_L, FOR_FMT_L_W}, &coerce_floating_to_integer},
});
