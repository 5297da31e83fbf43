// OpenMP reductions over arrays.
#include <gmock/gmock.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>

#include "support/array_descriptor.h"
#include "support/child.h"
#include "tavrun/openmp_arrays.h"

namespace {

using support::ArrayDescriptor;

// Values are compared as bytes, so a NaN matches itself and -0.0 differs from 0.0.
template <typename T>
std::string bytes_of(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

template <typename T>
struct Case {
  // `identity` is what the init routine must write, and `result` is `shared` combined with `priv`,
  // in that order, which matters for subtraction and for ties.
  int op;
  T identity, shared, priv, result;
};

// Each case runs on 2 by 2 elements, and the shared ones lie at odd addresses with gaps between.
template <typename T>
void expect_cases(int type, std::initializer_list<Case<T>> cases) {
  constexpr int64_t n = sizeof(T);
  const auto with_gaps = [](const T& value) {
    // A column takes 2n + 3 bytes and its elements are n + 1 apart. With n = 4 the elements start
    // at bytes 0, 5, 11 and 16, and comparing the whole string also shows whether a gap was
    // written to.
    const std::string column = bytes_of(value) + "." + bytes_of(value) + "..";
    return column + column;
  };
  for (const Case<T>& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << type << ", case " << &c - cases.begin());
    std::vector<T> copy(4, c.priv);
    std::string storage = with_gaps(c.shared);
    ArrayDescriptor priv(copy.data(), n, {{2, n}, {2, 2 * n}});
    // Combining has to come first, since the init routine overwrites the private copy.
    _f90_reduction_final(ArrayDescriptor(storage.data(), n, {{2, n + 1}, {2, 2 * n + 3}}), priv,
                         c.op, type);
    EXPECT_EQ(storage, with_gaps(c.result));
    _f90_reduction_init(priv, c.op, type);
    for (const T& element : copy) EXPECT_EQ(bytes_of(element), bytes_of(c.identity));
  }
}

template <typename T>
void expect_integer_cases(int type) {
  constexpr T low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
  constexpr T ones = T(-1);
  constexpr bool is_signed = low < 0;
  // Overflow wraps in signed types too: with 8 bits 127 + 2 gives -127 and 255 + 2 gives 1, both
  // low + 1. The square of the highest value wraps to 1, as 127 * 127 = 63 * 256 + 1.
  expect_cases<T>(type, {{FOR_REDUCE_ADD, 0, high, 2, low + 1},
                         {FOR_REDUCE_MULTIPLY, 1, high, high, 1},
                         {FOR_REDUCE_MULTIPLY, 1, 6, 7, 42},
                         {FOR_REDUCE_SUBTRACT, 0, low, 1, high},
                         {FOR_REDUCE_MAX, low, 5, ones, is_signed ? T(5) : ones},
                         {FOR_REDUCE_MIN, high, 5, ones, is_signed ? ones : T(5)},
                         {FOR_REDUCE_AND, 1, ones, 1, 1},
                         {FOR_REDUCE_AND, 1, 12, 10, 8},
                         {FOR_REDUCE_OR, 0, 12, 10, 14},
                         {FOR_REDUCE_IAND, ones, 12, 10, 8},
                         {FOR_REDUCE_IOR, 0, 12, 10, 14},
                         {FOR_REDUCE_IEOR, 0, 12, 10, 6},
                         {FOR_REDUCE_XOR, 0, 12, 10, 6},
                         {FOR_REDUCE_EQV, 1, ones, 1, 0},
                         {FOR_REDUCE_EQV, 1, ones, ones, 1},
                         {FOR_REDUCE_NEQV, 0, ones, 1, 1},
                         {FOR_REDUCE_NEQV, 0, ones, ones, 0}});
}

TEST(Reduction, IntegersWrapAndLogicalsAreUnsigned) {
  expect_integer_cases<uint8_t>(1);
  expect_integer_cases<int8_t>(2);
  expect_integer_cases<uint16_t>(3);
  expect_integer_cases<int16_t>(4);
  expect_integer_cases<uint32_t>(5);
  expect_integer_cases<int32_t>(6);
  expect_integer_cases<uint64_t>(7);
  expect_integer_cases<int64_t>(8);
}

template <typename T>
void expect_real_cases(int type, T huge) {
  constexpr bool quad = sizeof(T) == 16;
  const T nan = NAN, two = 2;
  expect_cases<T>(type, {{FOR_REDUCE_ADD, 0, 1.5, 4, 5.5},
                         {FOR_REDUCE_MULTIPLY, 1, 1.5, 4, 6},
                         {FOR_REDUCE_SUBTRACT, 0, 1.5, 4, -2.5},
                         {FOR_REDUCE_MAX, -huge, 3, 2, 3},
                         {FOR_REDUCE_MAX, -huge, -INFINITY, -huge, -huge},
                         {FOR_REDUCE_MAX, -huge, 0.0, -0.0, -0.0},
                         {FOR_REDUCE_MAX, -huge, nan, 2, quad ? nan : two},
                         {FOR_REDUCE_MIN, huge, 3, 2, 2},
                         {FOR_REDUCE_MIN, huge, 2, 3, 2},
                         {FOR_REDUCE_MIN, huge, -0.0, 0.0, 0.0},
                         {FOR_REDUCE_MIN, huge, 2, nan, quad ? two : nan}});
}

TEST(Reduction, RealsHaveFiniteIdentitiesAndTiesGoToThePrivateValue) {
  expect_real_cases<float>(9, FLT_MAX);
  expect_real_cases<double>(10, DBL_MAX);
  // 0x7fff shifted by 112 is the bit pattern of infinity in this format, and the pattern one below
  // it is the largest finite value.
  expect_real_cases<__float128>(13, std::bit_cast<__float128>((__int128{0x7fff} << 112) - 1));
}

template <typename Real>
void expect_complex_cases(int type) {
  expect_cases<std::array<Real, 2>>(type,
                                    {{FOR_REDUCE_ADD, {0, 0}, {1, 2}, {3, 5}, {4, 7}},
                                     {FOR_REDUCE_MULTIPLY, {1, 0}, {1, 2}, {3, 4}, {-5, 10}},
                                     {FOR_REDUCE_SUBTRACT, {0, 0}, {1, 2}, {3, 5}, {-2, -3}}});
}

TEST(Reduction, ComplexValuesHaveTheArithmeticOperators) {
  expect_complex_cases<float>(20);
  expect_complex_cases<double>(21);
  expect_complex_cases<__float128>(23);
}

TEST(Reduction, ElementsArePairedInArrayElementOrder) {
  int32_t storage[] = {10, 20, 30, 40, 50, 60};
  const int32_t copy[] = {1, 2, 3, 4};
  ArrayDescriptor priv(copy, 4, {{2, 4}, {2, 8}});
  // The shared array visits indexes 1, 0, 5 and 4, as its first dimension runs backwards and its
  // second steps by 16 bytes. The private 1, 2, 3 and 4 are added in that order, giving 21, 12, 63
  // and 54.
  _f90_reduction_final(ArrayDescriptor(storage + 1, 4, {{2, -4, 7}, {2, 16}}), priv, FOR_REDUCE_ADD,
                       FOR_REDUCE_INTEGER4);
  // The shared array has no elements here, so nothing is added although the private one has four.
  _f90_reduction_final(ArrayDescriptor(storage, 4, {{2, 4}, {0, 8}}), priv, FOR_REDUCE_ADD,
                       FOR_REDUCE_INTEGER4);
  EXPECT_THAT(storage, testing::ElementsAre(12, 21, 30, 40, 54, 63));
}

TEST(Reduction, AnOperatorThatTheTypeLacksAborts) {
  // There are no elements to work on, so the abort has to come from the check of the codes
  // themselves.
  ArrayDescriptor empty(nullptr, 8, {{0, 8}});
  const std::pair<int, int> refused[] = {{FOR_REDUCE_MAX, FOR_REDUCE_COMPLEX8},
                                         {FOR_REDUCE_AND, FOR_REDUCE_REAL8},
                                         {FOR_REDUCE_ADD, 11},
                                         {14, FOR_REDUCE_INTEGER8}};
  for (const auto& codes : refused) {
    const auto init = [&] { _f90_reduction_init(empty, codes.first, codes.second); };
    const auto combine = [&] { _f90_reduction_final(empty, empty, codes.first, codes.second); };
    EXPECT_EQ(support::run_child(init).signal, SIGABRT);
    EXPECT_EQ(support::run_child(combine).signal, SIGABRT);
  }
}

}  // namespace
