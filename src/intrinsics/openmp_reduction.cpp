// OpenMP reductions over arrays: the identity of each operator and the way it combines elements.
#include <concepts>
#include <cstdlib>
#include <functional>
#include <limits>

#include "core/bytes.h"
#include "intrinsics/array_walk.h"
#include "tavrun/openmp_arrays.h"
#include "tavrun/real_kinds.h"

namespace tavrun {
namespace {

// Textbook arithmetic: unlike C's complex product, it does not try to recover infinities.
template <typename Real>
struct PlainComplex {
  Real re;
  Real im;

  PlainComplex() = default;
  // The default imaginary part lets reduction_for write T{0} and T{1} for complex types as for any
  // other.
  PlainComplex(Real real, Real imaginary = 0) : re(real), im(imaginary) {}

  PlainComplex operator+(PlainComplex z) const { return {re + z.re, im + z.im}; }
  PlainComplex operator-(PlainComplex z) const { return {re - z.re, im - z.im}; }
  // For example, (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10.
  PlainComplex operator*(PlainComplex z) const {
    return {re * z.re - im * z.im, re * z.im + im * z.re};
  }
};

template <typename T>
constexpr T highest = std::numeric_limits<T>::max();
// lowest() and not min(), which for floating-point types is the smallest positive normal value.
template <typename T>
constexpr T lowest = std::numeric_limits<T>::lowest();

// The standard library does not know REAL(16).
template <>
constexpr for_real16 highest<for_real16> = 0x1.ffffffffffffffffffffffffffffp16383Q;
template <>
constexpr for_real16 lowest<for_real16> = -highest<for_real16>;

// A tie gives the private value. So does a NaN on either side, except in REAL(16).
template <typename Order>
struct Foremost {
  template <typename T>
  T operator()(T shared, T priv) const {
    const Order precedes;
    if constexpr (std::same_as<T, for_real16>) {
      // With a NaN on either side both comparisons are false, so the shared value stays.
      return precedes(priv, shared) || priv == shared ? priv : shared;
    } else {
      return precedes(shared, priv) ? shared : priv;
    }
  }
};

// Integers are computed unsigned, so that they wrap.
template <typename Operator>
struct Arithmetic {
  template <typename T>
  T operator()(T shared, T priv) const {
    if constexpr (std::integral<T>) {
      // The low bits of a sum, difference or product depend only on the low bits of the operands,
      // so widening to 64 bits and cutting back is right for signed types too: in 8 bits, 100 +
      // 100 gives 200, stored as -56. An operator without that property, such as division, could
      // not go through here.
      return T(Operator()(uint64_t(shared), uint64_t(priv)));
    } else {
      return Operator()(shared, priv);
    }
  }
};

// The private elements lie packed, one every sizeof(T) bytes, while the run's own indexing locates
// the shared ones. The shared value is the left operand, which matters for subtraction and for
// ties.
template <typename T, typename Operator>
void combine_run(ElementRun shared, const char* priv) {
  for (int64_t i = 0; i < shared.count; ++i) {
    store<T>(shared[i], Operator()(load<T>(shared[i]), load<T>(priv + i * sizeof(T))));
  }
}

// The identity is what private elements start from, and combine merges them into the shared array.
// Both depend on the operator and type, so the initial and final calls for an array must name the
// same pair.
template <typename T>
struct Reduction {
  T identity;
  void (*combine)(ElementRun shared, const char* priv);
};

template <typename T>
Reduction<T> reduction_for(int32_t op) {
  switch (op) {
    case FOR_REDUCE_ADD: return {T{0}, combine_run<T, Arithmetic<std::plus<>>>};
    case FOR_REDUCE_MULTIPLY: return {T{1}, combine_run<T, Arithmetic<std::multiplies<>>>};
    case FOR_REDUCE_SUBTRACT: return {T{0}, combine_run<T, Arithmetic<std::minus<>>>};
  }
  // Complex types have no ordering, so this block is left out for them and a maximum or minimum
  // ends in the abort below.
  if constexpr (std::totally_ordered<T>) {
    if (op == FOR_REDUCE_MAX) return {lowest<T>, combine_run<T, Foremost<std::greater<>>>};
    if (op == FOR_REDUCE_MIN) return {highest<T>, combine_run<T, Foremost<std::less<>>>};
  }
  if constexpr (std::integral<T>) {
    switch (op) {
      case FOR_REDUCE_AND: return {1, combine_run<T, std::bit_and<T>>};
      // The bitwise operator needs all bits set to leave the other operand unchanged: -1 and 6
      // give 6. The logical one above starts from 1, which is neutral for values of 0 and 1.
      case FOR_REDUCE_IAND: return {T(-1), combine_run<T, std::bit_and<T>>};
      case FOR_REDUCE_OR:
      case FOR_REDUCE_IOR: return {0, combine_run<T, std::bit_or<T>>};
      case FOR_REDUCE_IEOR:
      case FOR_REDUCE_XOR: return {0, combine_run<T, std::bit_xor<T>>};
      // The comparison yields 0 or 1, so its identity is neutral for operands that are themselves
      // 0 or 1.
      case FOR_REDUCE_EQV: return {1, combine_run<T, std::equal_to<T>>};
      case FOR_REDUCE_NEQV: return {0, combine_run<T, std::not_equal_to<T>>};
    }
  }
  // Reached when the operator does not apply to the type, such as a bitwise operator on reals.
  std::abort();
}

// Turns the run-time type code into a compile-time type: `use` is a generic callable, instantiated
// for every element type listed. Logicals are treated as unsigned integers of their size, which
// gives them the bitwise and equivalence operators.
template <typename Use>
void with_reduction(int32_t op, int32_t type, Use use) {
  switch (type) {
    case FOR_REDUCE_LOGICAL1: return use(reduction_for<uint8_t>(op));
    case FOR_REDUCE_LOGICAL2: return use(reduction_for<uint16_t>(op));
    case FOR_REDUCE_LOGICAL4: return use(reduction_for<uint32_t>(op));
    case FOR_REDUCE_LOGICAL8: return use(reduction_for<uint64_t>(op));
    case FOR_REDUCE_INTEGER1: return use(reduction_for<int8_t>(op));
    case FOR_REDUCE_INTEGER2: return use(reduction_for<int16_t>(op));
    case FOR_REDUCE_INTEGER4: return use(reduction_for<int32_t>(op));
    case FOR_REDUCE_INTEGER8: return use(reduction_for<int64_t>(op));
    case FOR_REDUCE_REAL4: return use(reduction_for<float>(op));
    case FOR_REDUCE_REAL8: return use(reduction_for<double>(op));
    case FOR_REDUCE_REAL16: return use(reduction_for<for_real16>(op));
    case FOR_REDUCE_COMPLEX8: return use(reduction_for<PlainComplex<float>>(op));
    case FOR_REDUCE_COMPLEX16: return use(reduction_for<PlainComplex<double>>(op));
    case FOR_REDUCE_COMPLEX32: return use(reduction_for<PlainComplex<for_real16>>(op));
    default: std::abort();
  }
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// The private array must already have its storage, and the identity is written to consecutive
// positions without regard to strides. An empty array is left untouched.
void _f90_reduction_init(for_array_descriptor* priv, int32_t op, int32_t type) {
  char* elements = static_cast<char*>(priv->base);
  const size_t count = element_count(*priv);
  with_reduction(op, type, [=]<typename T>(Reduction<T> reduction) {
    for (size_t i = 0; i < count; ++i) store(elements + i * sizeof(T), reduction.identity);
  });
}

// No lock is taken, and each shared element is loaded, combined and stored in separate steps.
// Threads that merge into the same array must therefore take turns.
void _f90_reduction_final(for_array_descriptor* shared, const for_array_descriptor* priv,
                          int32_t op, int32_t type) {
  const char* next = static_cast<const char*>(priv->base);
  with_reduction(op, type, [&]<typename T>(Reduction<T> reduction) {
    for_each_run(*shared, shared->base, [&](ElementRun run) {
      reduction.combine(run, next);
      // `next` is captured by reference and carries on from one run to the next, so the packed
      // private elements must be in the order in which the shared runs are visited. A run of 3
      // REAL(8) elements moves it by 24 bytes.
      next += run.count * sizeof(T);
    });
  });
}
