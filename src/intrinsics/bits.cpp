// The bit intrinsics that compiled code calls. Arguments out of range get a fixed answer.
#include "tavrun/bits.h"

#include <bit>

#include "intrinsics/arguments.h"
#include "intrinsics/bit_fields.h"

namespace tavrun {
namespace {

// Extracts, sets, clears, tests, shifts, moves and counts bits in signed integers of one to eight
// bytes. The exported functions at the end are thin: they load their arguments, and the type of
// the first one picks the width that the templates work in. Positions and lengths travel as
// int64_t whatever that width, so a negative one stays negative until a range test sees it. What
// an argument out of range yields differs by operation, so the guards cannot be merged. Nothing is
// kept between calls.
template <typename T>
bool has_field(int64_t pos, int64_t len) {
  // Subtracting from the width cannot overflow once len is known not to be negative, whereas pos +
  // len could with 64-bit arguments. A length of 0 passes even with pos equal to the width.
  return pos >= 0 && len >= 0 && pos <= width<T> - len;
}

template <typename T>
T ibits(T i, int64_t pos, int64_t len) {
  // Both tests are needed: has_field alone would accept pos 32 with len 0 for a 32-bit value. A
  // field that does not fit gives back i unchanged, not 0.
  return has_bit<T>(pos) && has_field<T>(pos, len) ? field_of(i, pos, len) : i;
}

template <typename T>
T ibset(T i, int64_t pos) {
  // Here a bad position gives 0 and not the unchanged i, unlike in ibits.
  return has_bit<T>(pos) ? with_bit(i, pos) : 0;
}

template <typename T>
T ibclr(T i, int64_t pos) {
  return has_bit<T>(pos) ? without_bit(i, pos) : 0;
}

template <typename T>
T btest(T i, int64_t pos) {
  // The bit is read as a field of length 1, and logical() turns the outcome into the truth value
  // that is returned in the argument's own kind.
  return T(logical(field_of(i, pos, 1) != 0));
}

template <typename T>
T mvbits(T from, int64_t frompos, int64_t len, T to, int64_t topos) {
  // After this line len is from 1 to the width and topos is below the width, which keeps the table
  // index and both shifts below in range.
  if (len < 1 || !has_field<T>(frompos, len) || !has_field<T>(topos, len)) return to;
  // Clears the target field and keeps the other bits. With to = 3, len = 3 and topos = 2 the mask
  // is 7 << 2 = 28, so kept is 3; a source field of 5 then adds 20 and the result is 23.
  const uint64_t kept = bits_of(to) & ~(for_bit_mask[len] << topos);
  return T(kept | bits_of(field_of(from, frompos, len)) << topos);
}

template <typename T>
T trailz(T i) {
  // The unsigned type has the width of T, so a zero argument answers that width: 8 for int8_t, 64
  // for int64_t.
  return T(std::countr_zero(std::make_unsigned_t<T>(i)));
}

template <typename T>
T leadz(T i) {
  // Widening first would count extra zeros: int8_t 1 has 7 leading zeros, not 63.
  return T(std::countl_zero(std::make_unsigned_t<T>(i)));
}

template <typename T>
T ilen(T i) {
  // The complement of a negative value is never negative and, unlike negation, cannot overflow for
  // the smallest one. So 8 gives 4, -8 gives 3 (its complement is 7), and both 0 and -1 give 0.
  return T(std::bit_width(uint64_t(i < 0 ? ~i : i)));
}

template <typename T>
T popcnt(T i) {
  // Relies on bits_of adding no copies of the sign: a sign-extended int8_t -1 would count 64 and
  // not 8.
  return T(std::popcount(bits_of(i)));
}

template <typename T>
T poppar(T i) {
  // 1 when the number of set bits is odd: 7 gives 1, 3 gives 0.
  return T(__builtin_parityll(bits_of(i)));
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int16_t for_iibits(const int16_t* i, const int16_t* pos, const int16_t* len) {
  return ibits(*i, *pos, *len);
}
int32_t for_jibits(const int32_t* i, const int32_t* pos, const int32_t* len) {
  return ibits(*i, *pos, *len);
}
int64_t for_kibits(const int64_t* i, const int64_t* pos, const int64_t* len) {
  return ibits(*i, *pos, *len);
}

int16_t for_iibset(const int16_t* i, const int16_t* pos) { return ibset(*i, *pos); }
int32_t for_jibset(const int32_t* i, const int32_t* pos) { return ibset(*i, *pos); }
int64_t for_kibset(const int64_t* i, const int64_t* pos) { return ibset(*i, *pos); }

int16_t for_iibclr(const int16_t* i, const int16_t* pos) { return ibclr(*i, *pos); }
int32_t for_jibclr(const int32_t* i, const int32_t* pos) { return ibclr(*i, *pos); }
int64_t for_kibclr(const int64_t* i, const int64_t* pos) { return ibclr(*i, *pos); }

int16_t for_bitest(const int16_t* i, const int16_t* pos) { return btest(*i, *pos); }
int32_t for_bjtest(const int32_t* i, const int32_t* pos) { return btest(*i, *pos); }
int64_t for_bktest(const int64_t* i, const int64_t* pos) { return btest(*i, *pos); }

int16_t for_iishft(const int16_t* i, const int16_t* shift) { return ishft(*i, *shift); }
int32_t for_jishft(const int32_t* i, const int32_t* shift) { return ishft(*i, *shift); }
int64_t for_kishft(const int64_t* i, const int64_t* shift) { return ishft(*i, *shift); }

int8_t for_i1shftc(const int8_t* i, const int8_t* shift, const int8_t* size) {
  return ishftc(*i, *shift, *size);
}
int16_t for_iishftc(const int16_t* i, const int16_t* shift, const int16_t* size) {
  return ishftc(*i, *shift, *size);
}
int32_t for_jishftc(const int32_t* i, const int32_t* shift, const int32_t* size) {
  return ishftc(*i, *shift, *size);
}
int64_t for_kishftc(const int64_t* i, const int64_t* shift, const int64_t* size) {
  return ishftc(*i, *shift, *size);
}

// The old target is passed by value and stored to after the result is complete, so `from` and `to`
// may be the same variable.
void for_bmvbits(const int8_t* from, const int8_t* frompos, const int8_t* len, int8_t* to,
                 const int8_t* topos) {
  *to = mvbits(*from, *frompos, *len, *to, *topos);
}
void for_imvbits(const int16_t* from, const int16_t* frompos, const int16_t* len, int16_t* to,
                 const int16_t* topos) {
  *to = mvbits(*from, *frompos, *len, *to, *topos);
}
void for_jmvbits(const int32_t* from, const int32_t* frompos, const int32_t* len, int32_t* to,
                 const int32_t* topos) {
  *to = mvbits(*from, *frompos, *len, *to, *topos);
}
void for_kmvbits(const int64_t* from, const int64_t* frompos, const int64_t* len, int64_t* to,
                 const int64_t* topos) {
  *to = mvbits(*from, *frompos, *len, *to, *topos);
}

// From here on the argument comes by value, not by address as above.
int8_t for_i1trailz(int8_t i) { return trailz(i); }
int16_t for_iitrailz(int16_t i) { return trailz(i); }
int32_t for_jitrailz(int32_t i) { return trailz(i); }
int64_t for_kitrailz(int64_t i) { return trailz(i); }

int8_t for_i1leadz(int8_t i) { return leadz(i); }
int16_t for_iileadz(int16_t i) { return leadz(i); }
int32_t for_jileadz(int32_t i) { return leadz(i); }
int64_t for_kileadz(int64_t i) { return leadz(i); }

int8_t for_i1ilen(int8_t i) { return ilen(i); }
int16_t for_iiilen(int16_t i) { return ilen(i); }
int32_t for_jiilen(int32_t i) { return ilen(i); }
int64_t for_kiilen(int64_t i) { return ilen(i); }

int8_t for_i1popcnt(int8_t i) { return popcnt(i); }
int16_t for_iipopcnt(int16_t i) { return popcnt(i); }
int32_t for_jipopcnt(int32_t i) { return popcnt(i); }
int64_t for_kipopcnt(int64_t i) { return popcnt(i); }

int8_t for_i1poppar(int8_t i) { return poppar(i); }
int16_t for_iipoppar(int16_t i) { return poppar(i); }
int32_t for_jipoppar(int32_t i) { return poppar(i); }
int64_t for_kipoppar(int64_t i) { return poppar(i); }
