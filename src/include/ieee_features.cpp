// The module IEEE_FEATURES, which is nothing but constants.
#include "tavrun/ieee_modules.h"

// Gives each feature a bit of its own, from bit 0 to bit 10, so that values can be combined with a
// bitwise or and still be told apart; the initializer has nothing to do.
void ieee_features_init() {}

const int32_t ieee_features_mp_ieee_datatype_ = 1 << 0;
const int32_t ieee_features_mp_ieee_denormal_ = 1 << 1;
const int32_t ieee_features_mp_ieee_divide_ = 1 << 2;
const int32_t ieee_features_mp_ieee_halting_ = 1 << 3;
const int32_t ieee_features_mp_ieee_inexact_flag_ = 1 << 4;
const int32_t ieee_features_mp_ieee_inf_ = 1 << 5;
const int32_t ieee_features_mp_ieee_invalid_flag_ = 1 << 6;
const int32_t ieee_features_mp_ieee_nan_ = 1 << 7;
const int32_t ieee_features_mp_ieee_rounding_ = 1 << 8;
const int32_t ieee_features_mp_ieee_sqrt_ = 1 << 9;
const int32_t ieee_features_mp_ieee_underflow_flag_ = 1 << 10;
