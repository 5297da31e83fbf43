// The exported tables of special values, in the order of the CVT_ROW_ constants.
#include "tavrun/convert_foreign.h"

#define BOTH_ORDERS(bits, value) \
  { value, __builtin_bswap##bits(value) }

constexpr uint32_t ieee_s[CVT_ROW_COUNT][2] = {
    BOTH_ORDERS(32, 0x7fbfffff),                               // invalid: a signalling NaN
    BOTH_ORDERS(32, 0x00000000), BOTH_ORDERS(32, 0x80000000),  // zero
    BOTH_ORDERS(32, 0x7f7fffff), BOTH_ORDERS(32, 0xff7fffff),  // huge
    BOTH_ORDERS(32, 0x7f800000), BOTH_ORDERS(32, 0xff800000),  // infinity
};

constexpr uint64_t ieee_t[CVT_ROW_COUNT][2] = {
    BOTH_ORDERS(64, 0x7ff7ffffffffffff),                                       // invalid
    BOTH_ORDERS(64, 0x0000000000000000), BOTH_ORDERS(64, 0x8000000000000000),  // zero
    BOTH_ORDERS(64, 0x7fefffffffffffff), BOTH_ORDERS(64, 0xffefffffffffffff),  // huge
    BOTH_ORDERS(64, 0x7ff0000000000000), BOTH_ORDERS(64, 0xfff0000000000000),  // infinity
};

constexpr uint8_t ibm_s[CVT_ROW_COUNT][4] = {
    {0xff, 0x00, 0x00, 0x00},                            // invalid: not normalized
    {0x00, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00},  // zero
    {0x7f, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0xff},  // huge
    {0x7f, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0xff},  // huge again, for want of an infinity
};

#define SEVEN_FF 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff

constexpr uint8_t ibm_l[CVT_ROW_COUNT][8] = {
    {0xff},                              // invalid
    {0x00},           {0x80},            // zero
    {0x7f, SEVEN_FF}, {0xff, SEVEN_FF},  // huge
    {0x7f, SEVEN_FF}, {0xff, SEVEN_FF},  // huge again
};

constexpr uint8_t cray[CVT_ROW_COUNT][8] = {
    {0x60},                              // invalid: the first exponent out of range
    {0x00},           {0x80},            // zero
    {0x5f, SEVEN_FF}, {0xdf, SEVEN_FF},  // huge
    {0x60},           {0xe0},            // infinity
};

constexpr uint8_t vax_c[CVT_VAX_ROW_COUNT][16] = {
    {0x00, 0x80},                      // the reserved operand
    {0x00, 0x00},                      // zero
    {0xff, 0x7f, SEVEN_FF, SEVEN_FF},  // +huge
    {0xff, 0xff, SEVEN_FF, SEVEN_FF},  // -huge
};
