/* The fields that a value gets when nothing gives it a width, and the types that an edit descriptor
 * may take in place of its own. Rows of codes that are no data type may hold anything. */
#ifndef TAVRUN_FORMAT_TABLES_H
#define TAVRUN_FORMAT_TABLES_H

#include "tavrun/api.h"
#include "tavrun/format.h"
#include "tavrun/items.h"

/* The width of I editing, and of G editing of integers and logicals. */
typedef struct for_integer_widths {
  int8_t of[FOR_TYPE_LOGICAL8 - FOR_TYPE_INTEGER1 + 1]; /* from FOR_TYPE_INTEGER1 on */
} for_integer_widths;

/* The field of F, E, D, EN, ES and G editing. */
typedef struct for_real_field {
  int16_t w;
  int16_t w_beyond_d; /* what a descriptor with w 0 needs beside its d */
  int16_t d;
  int16_t e;
} for_real_field;

typedef struct for_real_fields {
  for_real_field of[FOR_TYPE_COMPLEX16 - FOR_TYPE_REAL_VAX_F + 1]; /* from FOR_TYPE_REAL_VAX_F on */
} for_real_fields;

/* A CHARACTER value takes 3 columns a byte and at least 7 in O and Z, 8 and at least 17 in B. */
enum { FOR_WIDTH_BY_LENGTH = -1 };

typedef struct for_octal_hex_widths {
  int8_t of[FOR_TYPE_COUNT];
} for_octal_hex_widths;

typedef struct for_binary_widths {
  int16_t of[FOR_TYPE_COUNT];
} for_binary_widths;

/* The field of list-directed and namelist I/O; that of one part, for a complex type. */
typedef struct for_list_field {
  uint8_t w; /* 0 for a type that has none */
  uint8_t d;
  uint8_t e;
  for_fmt_code code;
} for_list_field;

typedef struct for_list_fields {
  for_list_field of[FOR_TYPE_COUNT];
} for_list_fields;

/* The type as which a value's bytes are edited, or 0 to keep its own. */
typedef struct for_type_map {
  uint8_t of[64];
} for_type_map;

typedef struct for_type_maps {
  const for_type_map* of[FOR_FMT_CODE_COUNT]; /* by base code; null for no map */
} for_type_maps;

static_assert(sizeof(for_integer_widths) == 13, "read by programs");
static_assert(sizeof(for_real_fields) == 224, "read by programs");
static_assert(sizeof(for_octal_hex_widths) == 63, "read by programs");
static_assert(sizeof(for_binary_widths) == 126, "read by programs");
static_assert(sizeof(for_list_fields) == 252, "read by programs");
static_assert(sizeof(for_type_maps) == 928, "read by programs");

TAVRUN_BEGIN_API

extern const for_integer_widths for__i_fmt_table;
extern const for_real_fields for__fedg_fmt_table;
extern const for_octal_hex_widths for__oz_fmt_table;
extern const for_binary_widths for__b_fmt_table;

extern const for_list_fields for__wfs_table;
extern const for_list_fields for__wfs_msf_table; /* under FOR_IO_ALT_LAYOUTS */

/* These apply under FOR_IO_COERCE_TYPES. */
extern const for_type_maps for__coerce_data_types;
extern const for_type_map coerce_integer_to_float;    /* for D, E, F, EN and ES */
extern const for_type_map coerce_floating_to_integer; /* for I and L */

TAVRUN_END_API

#endif /* TAVRUN_FORMAT_TABLES_H */
