// The integer and bit functions that take every argument by address and report through errno.
#include <cerrno>

#include "intrinsics/bit_fields.h"
#include "tavrun/bits.h"

namespace tavrun {
namespace {

// The limit itself passes, so positions 0 to 64 are accepted even for an 8-bit value, and field_of
// and with_bit receive positions beyond its top bit.
constexpr int64_t highest_accepted_position = 64;  // for every kind

// Gives the magnitude of `a` the sign of `b`, where zero counts as positive. The negation is done
// on the bits, so the most negative value, which has no positive counterpart, comes back
// unchanged: -128 stays -128 in 8 bits.
template <typename T>
T with_sign_of(T a, int64_t b) {
  return (a < 0) == (b < 0) ? a : T(0 - bits_of(a));
}

// The comparison is made on the signed values and the subtraction on their bits, so a difference
// that is too large wraps instead of being undefined: in 8 bits, 100 and -100 give 200, stored as
// -56.
template <typename T>
T positive_difference(T a, T b) {
  return a > b ? T(bits_of(a) - bits_of(b)) : 0;
}

// In assembly, because a compiler may drop or rewrite a division that it knows to be by zero.
void raise_divide_fault() { asm volatile("divl %0" : : "r"(0) : "eax", "edx", "cc"); }

// The remainder takes the sign of `a`, as in C: -7 and 3 give -1.
template <typename T>
T mod(T a, T b) {
  // The compiler does not know that this call faults. The return below must therefore be defined
  // for a zero divisor too, or the compiler could assume that `b` is nonzero and drop this test.
  if (b == 0) raise_divide_fault();
  // Dividing the most negative value by -1 would fault as well.
  return b == 0 || b == -1 ? 0 : T(a % b);
}

// The result of an entry that refuses its arguments.
int8_t refuse(int error) {
  // The narrow return type converts to every kind used here without loss. Nothing in these
  // functions clears errno on success, so a caller who wants to test it must clear it beforehand.
  errno = error;
  return 0;
}

// The errno for a bit position, or 0 when it is accepted.
int position_error(int64_t pos) {
  if (pos < 0) return EDOM;
  return pos > highest_accepted_position ? ERANGE : 0;
}

// A refused position gives 0, the same answer as a clear bit; only errno tells them apart.
template <typename T>
T checked_btest(T i, int64_t pos) {
  const int error = position_error(pos);
  return error ? refuse(error) : field_of(i, pos, 1);
}

// A refused position gives 0, not the unchanged `i`.
template <typename T>
T checked_ibset(T i, int64_t pos) {
  const int error = position_error(pos);
  return error ? refuse(error) : with_bit(i, pos);
}

// Unlike the other checked functions, this one takes the position by address so that it can refuse
// a null pointer, and it returns `i` unchanged on refusal. It sets no upper limit on the position.
int8_t checked_ibclr(int8_t i, const int8_t* pos) {
  if (pos && *pos >= 0) return without_bit(i, *pos);
  errno = pos ? EDOM : EINVAL;
  return i;
}

// A length of 0 is refused with EDOM just as a negative one is. There is no upper limit here: a
// field that runs past the top of the value is left to field_of.
template <typename T>
T checked_ibits(T i, int64_t pos, int64_t len) {
  return pos < 0 || len < 1 ? refuse(EDOM) : field_of(i, pos, len);
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// Zero counts as positive in with_sign_of, which makes these the absolute value.
int8_t b_abs(const int8_t* a) { return with_sign_of(*a, 0); }
int16_t h_abs(const int16_t* a) { return with_sign_of(*a, 0); }
int32_t i_abs(const int32_t* a) { return with_sign_of(*a, 0); }
int64_t k_abs(const int64_t* a) { return with_sign_of(*a, 0); }

int8_t b_dim(const int8_t* a, const int8_t* b) { return positive_difference(*a, *b); }
int16_t h_dim(const int16_t* a, const int16_t* b) { return positive_difference(*a, *b); }
int32_t i_dim(const int32_t* a, const int32_t* b) { return positive_difference(*a, *b); }
int64_t k_dim(const int64_t* a, const int64_t* b) { return positive_difference(*a, *b); }

// A zero `b` gives a positive result: -5 and 0 give 5.
int8_t b_sign(const int8_t* a, const int8_t* b) { return with_sign_of(*a, *b); }
int16_t h_sign(const int16_t* a, const int16_t* b) { return with_sign_of(*a, *b); }
int32_t i_sign(const int32_t* a, const int32_t* b) { return with_sign_of(*a, *b); }
int64_t k_sign(const int64_t* a, const int64_t* b) { return with_sign_of(*a, *b); }

int8_t b_mod(const int8_t* a, const int8_t* b) { return mod(*a, *b); }
int16_t h_mod(const int16_t* a, const int16_t* b) { return mod(*a, *b); }
int32_t i_mod(const int32_t* a, const int32_t* b) { return mod(*a, *b); }
int64_t k_mod(const int64_t* a, const int64_t* b) { return mod(*a, *b); }

int8_t b_iand(const int8_t* a, const int8_t* b) { return *a & *b; }
int16_t h_iand(const int16_t* a, const int16_t* b) { return *a & *b; }
int32_t i_iand(const int32_t* a, const int32_t* b) { return *a & *b; }
int64_t k_iand(const int64_t* a, const int64_t* b) { return *a & *b; }

int8_t b_ieor(const int8_t* a, const int8_t* b) { return *a ^ *b; }
int16_t h_ieor(const int16_t* a, const int16_t* b) { return *a ^ *b; }
int32_t i_ieor(const int32_t* a, const int32_t* b) { return *a ^ *b; }
int64_t k_ieor(const int64_t* a, const int64_t* b) { return *a ^ *b; }

int8_t b_ior(const int8_t* a, const int8_t* b) { return *a | *b; }
int16_t h_ior(const int16_t* a, const int16_t* b) { return *a | *b; }
int32_t i_ior(const int32_t* a, const int32_t* b) { return *a | *b; }
int64_t k_ior(const int64_t* a, const int64_t* b) { return *a | *b; }

int8_t b_not(const int8_t* a) { return ~*a; }
int16_t h_not(const int16_t* a) { return ~*a; }
int32_t i_not(const int32_t* a) { return ~*a; }
int64_t k_not(const int64_t* a) { return ~*a; }

int8_t b_btest(const int8_t* i, const int8_t* pos) { return checked_btest(*i, *pos); }
int16_t h_btest(const int16_t* i, const int16_t* pos) { return checked_btest(*i, *pos); }
int32_t i_btest(const int32_t* i, const int32_t* pos) { return checked_btest(*i, *pos); }
int64_t k_btest(const int64_t* i, const int64_t* pos) { return checked_btest(*i, *pos); }

int8_t b_ibset(const int8_t* i, const int8_t* pos) { return checked_ibset(*i, *pos); }
int16_t h_ibset(const int16_t* i, const int16_t* pos) { return checked_ibset(*i, *pos); }
int32_t i_ibset(const int32_t* i, const int32_t* pos) { return checked_ibset(*i, *pos); }
int64_t k_ibset(const int64_t* i, const int64_t* pos) { return checked_ibset(*i, *pos); }

// Only the 8-bit entry checks its position. The wider ones pass it straight on and must be given a
// valid pointer.
int8_t b_ibclr(const int8_t* i, const int8_t* pos) { return checked_ibclr(*i, pos); }
int16_t h_ibclr(const int16_t* i, const int16_t* pos) { return without_bit(*i, *pos); }
int32_t i_ibclr(const int32_t* i, const int32_t* pos) { return without_bit(*i, *pos); }
int64_t k_ibclr(const int64_t* i, const int64_t* pos) { return without_bit(*i, *pos); }

// This entry and f_ibits1 take the same arguments, but only f_ibits1 refuses a negative position
// or a length below 1 through errno.
int8_t b_ibits(const int8_t* i, const int8_t* pos, const int8_t* len) {
  return field_of(*i, *pos, *len);
}
int8_t f_ibits1(const int8_t* i, const int8_t* pos, const int8_t* len) {
  return checked_ibits(*i, *pos, *len);
}
int16_t f_ibits2(const int16_t* i, const int16_t* pos, const int16_t* len) {
  return checked_ibits(*i, *pos, *len);
}
int64_t k_ibits(const int64_t* i, const int64_t* pos, const int64_t* len) {
  return checked_ibits(*i, *pos, *len);
}

// Shift counts, and the sizes of the circular shifts below, are passed on as they come; no check
// is made and no errno is set at this level.
int8_t b_ishft(const int8_t* i, const int8_t* shift) { return ishft(*i, *shift); }
int16_t h_ishft(const int16_t* i, const int16_t* shift) { return ishft(*i, *shift); }
int32_t i_ishft(const int32_t* i, const int32_t* shift) { return ishft(*i, *shift); }
int64_t k_ishft(const int64_t* i, const int64_t* shift) { return ishft(*i, *shift); }

int8_t b_ishftc(const int8_t* i, const int8_t* shift, const int8_t* size) {
  return ishftc(*i, *shift, *size);
}
int16_t h_ishftc(const int16_t* i, const int16_t* shift, const int16_t* size) {
  return ishftc(*i, *shift, *size);
}
int32_t i_ishftc(const int32_t* i, const int32_t* shift, const int32_t* size) {
  return ishftc(*i, *shift, *size);
}
int64_t k_ishftc(const int64_t* i, const int64_t* shift, const int64_t* size) {
  return ishftc(*i, *shift, *size);
}
