/* Compiled formats: what the compiler emits for a FORMAT statement, and what the library makes of
 * a format given as text. A compiled format is a packed list of items, one for each edit
 * descriptor. It begins with FOR_FMT_BEGIN, ends with FOR_FMT_END, and pairs its groups. */
#ifndef TAVRUN_FORMAT_H
#define TAVRUN_FORMAT_H

#include "tavrun/api.h"

#define FOR_FMT_MAX_DEPTH 8                 /* of parentheses, the format's own among them */
#define FOR_FMT_MAX_SIZE 32767              /* of a compiled format, in bytes */
#define FOR_FMT_UNLIMITED_REPEAT 2147483647 /* the repeat of a group written as *( ) */

/* The first byte of every item. The suffixes name the numbers that the descriptor was given. */
typedef uint8_t for_fmt_code;

/* Base codes. Each heads a for_compiled_fmt_item, except FOR_FMT_STRING. */
enum {
  FOR_FMT_NONE = 0,
  FOR_FMT_BEGIN = 1,
  FOR_FMT_END = 2,
  FOR_FMT_GROUP_BEGIN = 3,
  FOR_FMT_GROUP_END = 4,
  FOR_FMT_BN = 5,
  FOR_FMT_BZ = 6,
  FOR_FMT_SP = 7,
  FOR_FMT_SS = 8,
  FOR_FMT_S = 9,
  FOR_FMT_P = 10, /* k is in w */
  FOR_FMT_X = 11, /* n is in repeat */
  FOR_FMT_T = 12, /* n is in w, as for TL and TR */
  FOR_FMT_TL = 13,
  FOR_FMT_TR = 14,
  FOR_FMT_Q = 15,
  FOR_FMT_DOLLAR = 16, /* also the backslash */
  FOR_FMT_COLON = 17,
  FOR_FMT_SLASH = 18, /* a repeat of 0 means once */
  FOR_FMT_A = 19,
  FOR_FMT_D = 20,
  FOR_FMT_E = 21,
  FOR_FMT_F = 22,
  FOR_FMT_G = 23,
  FOR_FMT_I = 24,
  FOR_FMT_L = 25,
  FOR_FMT_O = 26,
  FOR_FMT_Z = 27,
  FOR_FMT_STRING = 28, /* heads a for_fmt_string_item */
  FOR_FMT_A_W = 29,
  FOR_FMT_D_WD = 30,
  FOR_FMT_E_WD = 31,
  FOR_FMT_E_WDE = 32,
  FOR_FMT_F_WD = 33,
  FOR_FMT_G_WD = 34,
  FOR_FMT_G_WDE = 35, /* also G0 and G0.d, with w and e 0 */
  FOR_FMT_I_W = 36,
  FOR_FMT_I_WM = 37,
  FOR_FMT_L_W = 38,
  FOR_FMT_O_W = 39,
  FOR_FMT_O_WM = 40,
  FOR_FMT_Z_W = 41,
  FOR_FMT_Z_WM = 42,
  FOR_FMT_B = 43,
  FOR_FMT_B_W = 44,
  FOR_FMT_B_WM = 45,
  FOR_FMT_EN = 46,
  FOR_FMT_EN_WD = 47,
  FOR_FMT_EN_WDE = 48,
  FOR_FMT_ES = 49,
  FOR_FMT_ES_WD = 50,
  FOR_FMT_ES_WDE = 51,
  FOR_FMT_RU = 108,
  FOR_FMT_RD = 109,
  FOR_FMT_RZ = 110,
  FOR_FMT_RN = 111,
  FOR_FMT_RC = 112,
  FOR_FMT_RP = 113,
  FOR_FMT_DC = 114,
  FOR_FMT_DP = 115,
  FOR_FMT_CODE_COUNT = 116
};

/* Short codes, which only generated code uses. Each heads a for_fmt_short_item and stands for the
 * base code of the same name. The descriptors with an exponent width have no short form. */
enum {
  FOR_FMT_SHORT_NONE = 53,
  FOR_FMT_SHORT_BEGIN = 54,
  FOR_FMT_SHORT_END = 55,
  FOR_FMT_SHORT_GROUP_BEGIN = 56,
  FOR_FMT_SHORT_GROUP_END = 57,
  FOR_FMT_SHORT_BN = 58,
  FOR_FMT_SHORT_BZ = 59,
  FOR_FMT_SHORT_SP = 60,
  FOR_FMT_SHORT_SS = 61,
  FOR_FMT_SHORT_S = 62,
  FOR_FMT_SHORT_P = 63,
  FOR_FMT_SHORT_X = 64,
  FOR_FMT_SHORT_T = 65,
  FOR_FMT_SHORT_TL = 66,
  FOR_FMT_SHORT_TR = 67,
  FOR_FMT_SHORT_Q = 68,
  FOR_FMT_SHORT_DOLLAR = 69,
  FOR_FMT_SHORT_COLON = 70,
  FOR_FMT_SHORT_SLASH = 71,
  FOR_FMT_SHORT_A = 72,
  FOR_FMT_SHORT_D = 73,
  FOR_FMT_SHORT_E = 74,
  FOR_FMT_SHORT_F = 75,
  FOR_FMT_SHORT_G = 76,
  FOR_FMT_SHORT_I = 77,
  FOR_FMT_SHORT_L = 78,
  FOR_FMT_SHORT_O = 79,
  FOR_FMT_SHORT_Z = 80,
  FOR_FMT_SHORT_A_W = 81,
  FOR_FMT_SHORT_D_WD = 82,
  FOR_FMT_SHORT_E_WD = 83,
  FOR_FMT_SHORT_F_WD = 84,
  FOR_FMT_SHORT_G_WD = 85,
  FOR_FMT_SHORT_I_W = 86,
  FOR_FMT_SHORT_I_WM = 87,
  FOR_FMT_SHORT_L_W = 88,
  FOR_FMT_SHORT_O_W = 89,
  FOR_FMT_SHORT_O_WM = 90,
  FOR_FMT_SHORT_Z_W = 91,
  FOR_FMT_SHORT_Z_WM = 92,
  FOR_FMT_SHORT_B = 93,
  FOR_FMT_SHORT_B_W = 94,
  FOR_FMT_SHORT_B_WM = 95,
  FOR_FMT_SHORT_EN = 96,
  FOR_FMT_SHORT_EN_WD = 97,
  FOR_FMT_SHORT_ES = 98,
  FOR_FMT_SHORT_ES_WD = 99,
  FOR_FMT_SHORT_RU = 100,
  FOR_FMT_SHORT_RD = 101,
  FOR_FMT_SHORT_RZ = 102,
  FOR_FMT_SHORT_RN = 103,
  FOR_FMT_SHORT_RC = 104,
  FOR_FMT_SHORT_RP = 105,
  FOR_FMT_SHORT_DC = 106,
  FOR_FMT_SHORT_DP = 107
};

/* Which values of an item are variable format expressions. An item with any of these is followed
 * by four for_vfe_ref, used or not: for repeat, w, d and e, in that order. */
#define FOR_VFE_REPEAT 0x01u
#define FOR_VFE_W 0x02u
#define FOR_VFE_D 0x04u
#define FOR_VFE_E 0x08u

typedef struct for_compiled_fmt_item {
  for_fmt_code code;
  uint8_t vfe_flags; /* FOR_VFE_ bits */
  uint8_t e;         /* exponent digits */
  uint8_t d;         /* digits after the point; m of I, B, O and Z */
  int32_t repeat;
  int32_t w;
} for_compiled_fmt_item;
static_assert(sizeof(for_compiled_fmt_item) == 12, "shared with generated code");

/* Followed by the characters, and then by up to three bytes to make its size a multiple of 4. */
typedef struct for_fmt_string_item {
  for_fmt_code code; /* FOR_FMT_STRING */
  uint8_t zero;
  uint16_t length;
} for_fmt_string_item;
static_assert(sizeof(for_fmt_string_item) == 4, "shared with generated code");

typedef struct for_fmt_short_item {
  for_fmt_code code;
  uint8_t repeat; /* of a data edit descriptor that has a width */
  union {
    /* The repeat of a group, X, "/" or a descriptor without a width; w of one with a width alone;
     * n of T, TL and TR; in its low byte the signed k of kP. */
    uint16_t number;
    struct {
      uint8_t w;
      uint8_t d;
    } field; /* of a descriptor with w and d, or w and m */
  };
} for_fmt_short_item;
static_assert(sizeof(for_fmt_short_item) == 4, "shared with generated code");

/* How a for_vfe_ref finds its value in the statement's table of variable format expressions. */
enum {
  FOR_VFE_BY_ADDRESS = 3, /* the entry is the address of the value */
  FOR_VFE_BY_ROUTINE = 10 /* the entry is 0, and the next one is an int32_t (*)(void) */
};

typedef struct for_vfe_ref {
  uint16_t index;
  uint8_t kind;      /* FOR_VFE_BY_ */
  uint8_t data_type; /* always that of INTEGER(4) */
} for_vfe_ref;
static_assert(sizeof(for_vfe_ref) == 4, "shared with generated code");

/* The format argument of a statement whose format is CHARACTER text. */
typedef struct for_fmt_text_desc {
  int64_t length;
  const char* text; /* not terminated */
} for_fmt_text_desc;
static_assert(sizeof(for_fmt_text_desc) == 16, "shared with generated code");

#endif /* TAVRUN_FORMAT_H */
