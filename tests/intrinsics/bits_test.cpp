// The bit intrinsics of every kind, against a model that works one bit at a time.
#include "tavrun/bits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

using Wide = __int128;  // holds any sum of two arguments

template <typename T>
constexpr int width = 8 * sizeof(T);
template <typename T>
constexpr T lowest = std::numeric_limits<T>::min();
template <typename T>
constexpr T highest = std::numeric_limits<T>::max();

// The last value is cut to its low bytes, so each kind gets a mixed pattern: 0xB4 in 8 bits and
// 0x7CB4 in 16.
template <typename T>
constexpr T operands[] = {0, 1, -1, 6, -7, lowest<T>, highest<T>, T(0x9E3779B97F4A7CB4)};

// Positions, lengths and counts, around each limit.
template <typename T>
constexpr T counts[] = {
    lowest<T>, -width<T> - 1, -width<T>,    1 - width<T>, -3,           -1, 0,  1,         3,
    5,         width<T> - 3,  width<T> - 1, width<T>,     width<T> + 1, 64, 65, highest<T>};

// Positions are taken as `Wide` because callers pass sums and differences. `k - shift` with the
// lowest 64-bit shift would overflow in the kind itself.
template <typename T>
bool has_bit(Wide pos) {
  return pos >= 0 && pos < width<T>;
}

// Bits outside the kind read as 0, and the range check comes first because shifting by a negative
// or too large count is undefined.
template <typename T>
bool bit(T i, Wide pos) {
  return has_bit<T>(pos) && (i >> int(pos) & 1);
}

template <typename T>
T from_bits(auto bit_at) {
  uint64_t bits = 0;
  for (int k = 0; k < width<T>; ++k) bits |= uint64_t{bit_at(Wide{k})} << k;
  return T(bits);
}

// A position outside the kind matches no `k`, so `i` comes back unchanged.
template <typename T>
T with_bit(T i, T pos, bool value) {
  return from_bits<T>([=](Wide k) { return k == pos ? value : bit(i, k); });
}

// The field is moved down to bit 0 and filled up with zeros, never with the sign. A negative
// position or a length of zero or less gives 0, and a field that runs past the top is filled with
// zeros there.
template <typename T>
T field(T i, T pos, T len) {
  return from_bits<T>([=](Wide k) { return pos >= 0 && k < len && bit(i, pos + k); });
}

// Each entry must give what `model` gives, and leave errno as `model` leaves it.
template <typename T, typename... Rest>
void expect_entry(T (*entry)(const T*, const Rest*...), auto model, T i, Rest... rest) {
  // ENOENT marks an errno that nobody touched. It is set again before the entry runs, so an entry
  // that sets errno where the model does not is caught, and so is the reverse.
  errno = ENOENT;
  // The model may compute in a wider type. Cutting its result to `T` gives the wraparound expected
  // of the entry.
  const int64_t expected = T(model(i, rest...));
  const int expected_error = std::exchange(errno, ENOENT);
  const int64_t result = entry(&i, &rest...);
  const int error = errno;
  EXPECT_EQ(std::pair(result, error), std::pair(expected, expected_error))
      << width<T> << " bits: " << testing::PrintToString(std::vector<int64_t>{i, rest...});
}

template <typename T>
void sweep(T (*entry)(const T*), auto model) {
  for (T a : operands<T>) expect_entry(entry, model, a);
}

template <typename T>
void sweep(T (*entry)(const T*, const T*), auto model) {
  for (T i : operands<T>) {
    for (T count : counts<T>) expect_entry(entry, model, i, count);
  }
}

template <typename T>
void sweep(T (*entry)(const T*, const T*, const T*), auto model) {
  for (T i : operands<T>) {
    for (T first : counts<T>) {
      for (T second : counts<T>) expect_entry(entry, model, i, first, second);
    }
  }
}

template <typename T>
void sweep(T (*entry)(T), auto model) {
  for (T i : operands<T>) EXPECT_EQ(entry(i), model(i)) << width<T> << " bits: " << +i;
}

template <typename T>
void sweep(void (*mvbits)(const T*, const T*, const T*, T*, const T*), auto model) {
  const T from = T(0x9E3779B97F4A7CB4), before = T(0x5A5A5A5A5A5A5A5A);
  for (T frompos : counts<T>) {
    for (T len : counts<T>) {
      for (T topos : counts<T>) {
        // `to` is both input and output, so it starts afresh for each of the 17 * 17 * 17
        // combinations.
        T to = before;
        mvbits(&from, &frompos, &len, &to, &topos);
        ASSERT_EQ(to, model(from, frompos, len, before, topos))
            << +frompos << " " << +len << " " << +topos;
      }
    }
  }
}

// The signature of each entry picks the `sweep` overload and its `T`, so one generic model serves
// all the kinds in a single call.
void expect_model(auto model, auto... entries) { (sweep(entries, model), ...); }

TEST(Bits, SingleBitsOutOfRangeGiveZero) {
  expect_model([]<typename T>(T i, T pos) { return has_bit<T>(pos) ? with_bit(i, pos, true) : 0; },
               for_iibset, for_jibset, for_kibset);
  expect_model([]<typename T>(T i, T pos) { return has_bit<T>(pos) ? with_bit(i, pos, false) : 0; },
               for_iibclr, for_jibclr, for_kibclr);
  expect_model([](auto i, auto pos) { return bit(i, pos) ? -1 : 0; }, for_bitest, for_bjtest,
               for_bktest);
}

TEST(Bits, FieldsOutOfRangeChangeNothing) {
  const auto ibits = []<typename T>(T i, T pos, T len) {
    // The sum is formed in `Wide` because position 1 with the highest length would overflow. In 8
    // bits, position 5 allows length 3, but length 5 returns `i` whole.
    return has_bit<T>(pos) && len >= 0 && Wide{pos} + len <= width<T> ? field(i, pos, len) : i;
  };
  expect_model(ibits, for_iibits, for_jibits, for_kibits);
  const auto mvbits = []<typename T>(T from, T frompos, T len, T to, T topos) {
    // The larger position decides for both fields. A negative length gets past this test, but then
    // no `k` satisfies `k - topos < len`, and `to` stays as it was.
    if (std::min(frompos, topos) < 0 || Wide{std::max(frompos, topos)} + len > width<T>) return to;
    return from_bits<T>([=](Wide k) {
      return k >= topos && k - topos < len ? bit(from, k - topos + frompos) : bit(to, k);
    });
  };
  expect_model(mvbits, for_bmvbits, for_imvbits, for_jmvbits, for_kmvbits);
}

TEST(Bits, ShiftsAreLogicalAndRotationsTakeAnyCount) {
  const auto ishft = []<typename T>(T i, T shift) {
    // Bit `k` comes from `k - shift`, so positive counts move left and zeros enter at either end.
    // For -1 in 8 bits, a shift of -3 gives 31.
    return from_bits<T>([=](Wide k) { return bit(i, k - shift); });
  };
  expect_model(ishft, for_iishft, for_jishft, for_kishft, b_ishft, h_ishft, i_ishft, k_ishft);
  const auto ishftc = []<typename T>(T i, T shift, T size) {
    // A size of zero or less also returns `i`: no `k` is below it, so the remainder by `size` is
    // never taken.
    if (size > width<T>) return i;
    // Adding `size` corrects the negative remainder of C++. With shift 3 and size 5, bit 0 comes
    // from (-3 + 5) % 5 = 2. Bits from `size` upwards stay in place.
    return from_bits<T>(
        [=](Wide k) { return bit(i, k < size ? ((k - shift) % size + size) % size : k); });
  };
  expect_model(ishftc, for_i1shftc, for_iishftc, for_jishftc, for_kishftc, b_ishftc, h_ishftc,
               i_ishftc, k_ishftc);
}

// How many bits equal `value`, going from `start` in steps of `step` up to the first that differs.
template <typename T>
int run_of(bool value, T i, int start, int step) {
  // The limit on `count` is needed because bits outside the kind read as 0: a run of zeros would
  // otherwise never end.
  int count = 0;
  while (count < width<T> && bit(i, start + count * step) == value) ++count;
  return count;
}

int ones(auto i) {
  int count = 0;
  // Going to 64 does no harm in narrow kinds, where the upper positions read as 0. An 8-bit -1
  // counts 8.
  for (int k = 0; k < 64; ++k) count += bit(i, k);
  return count;
}

TEST(Bits, CountsKnowTheWidthOfTheirKind) {
  expect_model([](auto i) { return run_of(false, i, 0, 1); }, for_i1trailz, for_iitrailz,
               for_jitrailz, for_kitrailz);
  expect_model([]<typename T>(T i) { return run_of(false, i, width<T> - 1, -1); }, for_i1leadz,
               for_iileadz, for_jileadz, for_kileadz);
  // The length leaves out the run of bits equal to the sign. In 8 bits, 6 and -7 both have a run
  // of 5 and need 3 bits, while 0 and -1 need none.
  expect_model([]<typename T>(T i) { return width<T> - run_of(i < 0, i, width<T> - 1, -1); },
               for_i1ilen, for_iiilen, for_jiilen, for_kiilen);
  expect_model([](auto i) { return ones(i); }, for_i1popcnt, for_iipopcnt, for_jipopcnt,
               for_kipopcnt);
  expect_model([](auto i) { return ones(i) % 2; }, for_i1poppar, for_iipoppar, for_jipoppar,
               for_kipoppar);
}

TEST(Bits, TheExportedTablesAreWhole) {
  // The table has 65 entries, and the last has all 64 bits set. The shift by 64 is defined only
  // because it is done in `Wide`.
  for (int n = 0; n <= 64; ++n) EXPECT_EQ(for_bit_mask[n], uint64_t((Wide{1} << n) - 1));
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(For__Popcnt_Table[byte], ones(byte));
}

TEST(IntegerFunctions, ArithmeticWrapsInTheKind) {
  // Taking the arguments as `Wide` keeps the models free of overflow. In 8 bits the absolute value
  // of -128 is 128, which wraps back to -128, and 127 minus -128 is 255, which wraps to -1.
  expect_model([](Wide a) { return a < 0 ? -a : a; }, b_abs, h_abs, i_abs, k_abs);
  expect_model([](Wide a, Wide b) { return a > b ? a - b : 0; }, b_dim, h_dim, i_dim, k_dim);
  expect_model([](Wide a, Wide b) { return (a < 0 ? -a : a) * (b < 0 ? -1 : 1); }, b_sign, h_sign,
               i_sign, k_sign);
  expect_model(std::bit_and(), b_iand, h_iand, i_iand, k_iand);
  expect_model(std::bit_xor(), b_ieor, h_ieor, i_ieor, k_ieor);
  expect_model(std::bit_or(), b_ior, h_ior, i_ior, k_ior);
  expect_model(std::bit_not(), b_not, h_not, i_not, k_not);
}

template <typename T>
void expect_mod(T (*mod)(const T*, const T*)) {
  for (T a : operands<T>) {
    for (T b : operands<T>) {
      // The lowest value over -1 is included. Its quotient does not fit in the kind, yet the
      // remainder must be 0 without a fault.
      if (b != 0) expect_entry(mod, std::modulus<Wide>(), a, b);
    }
  }
  const T zero = 0;
  // Restoring the default action makes the signal itself end the child, whatever handler was
  // installed before.
  EXPECT_EXIT((std::signal(SIGFPE, SIG_DFL), mod(&zero, &zero)), testing::KilledBySignal(SIGFPE),
              "");
}

TEST(IntegerFunctions, ModFaultsOnlyForAZeroDivisor) {
  expect_mod(b_mod);
  expect_mod(h_mod);
  expect_mod(i_mod);
  expect_mod(k_mod);
}

// Sets errno only on refusal and returns the condition, so that checks can be chained with `||`
// and the first failure decides the code.
bool refused(bool condition, int error) {
  if (condition) errno = error;
  return condition;
}

// The upper limit is 64 for every kind, and 64 itself passes. Position 9 of an 8-bit value is no
// error and simply reads as 0.
bool bad_position(int64_t pos) { return refused(pos < 0, EDOM) || refused(pos > 64, ERANGE); }

TEST(IntegerFunctions, BadPositionsSetErrno) {
  expect_model([](auto i, auto pos) { return !bad_position(pos) && bit(i, pos); }, b_btest, h_btest,
               i_btest, k_btest);
  expect_model([](auto i, auto pos) { return bad_position(pos) ? 0 : with_bit(i, pos, true); },
               b_ibset, h_ibset, i_ibset, k_ibset);
  // These three leave errno alone for any position, whereas `b_ibclr` reports a negative one.
  expect_model([](auto i, auto pos) { return with_bit(i, pos, false); }, h_ibclr, i_ibclr, k_ibclr);
  expect_model(
      [](auto i, auto pos) { return refused(pos < 0, EDOM) ? i : with_bit(i, pos, false); },
      b_ibclr);
  expect_model([](auto i, auto pos,
                  auto len) { return refused(pos < 0 || len < 1, EDOM) ? 0 : field(i, pos, len); },
               f_ibits1, f_ibits2, k_ibits);
  // Unlike the other three, this entry gives 0 for a bad position or length without touching
  // errno.
  expect_model(field<int8_t>, b_ibits);

  const int8_t i = 5;
  // A null position is reported and the value is returned unchanged. The other bit entries are not
  // tested with null.
  EXPECT_EQ(b_ibclr(&i, nullptr), 5);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
