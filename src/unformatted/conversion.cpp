// Byte order and foreign floating-point formats of the items of unformatted statements.
#include "unformatted/conversion.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/bytes.h"
#include "core/diagnostics.h"
#include "platform/processor.h"

namespace tavrun {
namespace {

// The converters of one for_convert_kind. Without one, a value is stored as it is.
struct Converters {
  cvt_converter* of_single;
  cvt_converter* of_double;
};

constexpr Converters cvt_write_routine[] = {
    {nullptr, nullptr},                                           // native
    {cvt_ieee_single_to_vax_f, cvt_ieee_double_to_vax_g},         // VAXG
    {cvt_ieee_single_to_vax_f, cvt_ieee_double_to_vax_d},         // VAXD
    {cvt_ieee_single_to_ibm_short, cvt_ieee_double_to_ibm_long},  // IBM
    {nullptr, cvt_ieee_double_to_cray},                           // CRAY
    {cvt_ieee_single_to_vax_f, cvt_ieee_double_to_vax_d},         // FDX
    {cvt_ieee_single_to_vax_f, cvt_ieee_double_to_vax_g},         // FGX
};

constexpr Converters cvt_read_routine[] = {
    {nullptr, nullptr},                                           // native
    {cvt_vax_f_to_ieee_single, cvt_vax_g_to_ieee_double},         // VAXG
    {cvt_vax_f_to_ieee_single, cvt_vax_d_to_ieee_double},         // VAXD
    {cvt_ibm_short_to_ieee_single, cvt_ibm_long_to_ieee_double},  // IBM
    {nullptr, cvt_cray_to_ieee_double},                           // CRAY
    {cvt_vax_f_to_ieee_single, cvt_vax_d_to_ieee_double},         // FDX
    {cvt_vax_f_to_ieee_single, cvt_vax_g_to_ieee_double},         // FGX
};

Conversion through(cvt_converter* converter, size_t value_size) {
  return converter != nullptr ? Conversion{value_size, converter} : Conversion{};
}

// A foreign format has its own byte order. Integers, logicals and REAL(16) are never converted,
// and so follow the unit's.
Conversion for__cvt_foreign_check(const lub& unit, const for_item_info& item,
                                  const Converters& converters) {
  if (item.type == FOR_TYPE_CHARACTER || item.element_size < 2) return {};
  const Conversion reordering = {unit.byte_swap ? item.element_size : 0};
  if (unit.convert_kind == FOR_CONVERT_NATIVE) return reordering;
  switch (item.type) {
    case FOR_TYPE_REAL4:
    case FOR_TYPE_COMPLEX:
    case FOR_TYPE_COMPLEX4: return through(converters.of_single, sizeof(float));
    case FOR_TYPE_REAL8:
    case FOR_TYPE_DOUBLE_COMPLEX:
    case FOR_TYPE_COMPLEX8: return through(converters.of_double, sizeof(double));
    case FOR_TYPE_REAL16:
    case FOR_TYPE_COMPLEX16: return reordering;
    default: return is_integer_or_logical_type(item.type) ? reordering : Conversion{};
  }
}

// Reverses each group of `size` bytes: first the order of its 16-bit words, then their halves.
template <size_t size>
__m128i reverse_groups(__m128i bytes) {
  if constexpr (size == sizeof(__m128i)) bytes = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(1, 0, 3, 2));
  if constexpr (size > sizeof(uint16_t)) {
    constexpr int order =
        size == sizeof(uint32_t) ? _MM_SHUFFLE(2, 3, 0, 1) : _MM_SHUFFLE(0, 1, 2, 3);
    bytes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(bytes, order), order);
  }
  constexpr int byte_bits = 8;
  return _mm_or_si128(_mm_slli_epi16(bytes, byte_bits), _mm_srli_epi16(bytes, byte_bits));
}

// For each byte of a 16-byte lane, the place that it comes from.
template <size_t size>
constexpr auto reversed_order = [] {
  std::array<char, sizeof(__m256i)> places = {};
  for (size_t i = 0; i < places.size(); ++i) places[i] = char(i % sizeof(__m128i) ^ (size - 1));
  return places;
}();

// These three answer how many bytes they have done: all but the last, incomplete vector.
template <size_t size>
size_t reverse_narrow_vectors(std::span<const char> values, char* out) {
  const size_t length = values.size() - values.size() % sizeof(__m128i);
#pragma GCC unroll 4
  for (size_t at = 0; at < length; at += sizeof(__m128i)) {
    store(out + at, reverse_groups<size>(load<__m128i>(values.data() + at)));
  }
  return length;
}

template <size_t size>
[[gnu::target("avx2")]] size_t reverse_wide_vectors(std::span<const char> values, char* out) {
  const __m256i order =
      _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(reversed_order<size>.data()));
  const auto* from = reinterpret_cast<const __m256i_u*>(values.data());
  auto* to = reinterpret_cast<__m256i_u*>(out);
  const size_t count = values.size() / sizeof(__m256i);
#pragma GCC unroll 4
  for (size_t i = 0; i < count; ++i) {
    _mm256_storeu_si256(to + i, _mm256_shuffle_epi8(_mm256_loadu_si256(from + i), order));
  }
  return count * sizeof(__m256i);
}

// An allocated array is aligned for narrow vectors only. One of those goes first if that keeps the
// wide ones from straddling cache lines.
template <size_t size>
size_t reverse_vectors(std::span<const char> values, char* out) {
  constexpr size_t worth_asking = 256;
  size_t done = 0;
  if (values.size() >= worth_asking && has_avx2()) {
    const size_t lead = reinterpret_cast<uintptr_t>(out) & sizeof(__m128i);
    done = reverse_narrow_vectors<size>(values.first(lead), out);
    done += reverse_wide_vectors<size>(values.subspan(done), out + done);
  }
  return done + reverse_narrow_vectors<size>(values.subspan(done), out + done);
}

// `out` may be where the values are. Bytes behind the last whole value stay in their order.
void reverse_values(size_t size, std::span<const char> values, char* out) {
  size_t done = 0;
  switch (size) {
    case sizeof(uint16_t): done = reverse_vectors<sizeof(uint16_t)>(values, out); break;
    case sizeof(uint32_t): done = reverse_vectors<sizeof(uint32_t)>(values, out); break;
    case sizeof(uint64_t): done = reverse_vectors<sizeof(uint64_t)>(values, out); break;
    case sizeof(__m128i): done = reverse_vectors<sizeof(__m128i)>(values, out); break;
    default: break;
  }
  if (out != values.data()) std::memcpy(out + done, values.data() + done, values.size() - done);
  for (; done + size <= values.size(); done += size) std::reverse(out + done, out + done + size);
}

bool convert_value(cvt_converter* converter, const char* value, char* out) {
  if (converter(value, 0, out) == CVT_FP_NORMAL) return true;
  issue_diagnostic(msg::float_conversion_failed);
  return false;
}

}  // namespace

Conversion conversion_to_file(const lub& unit, const for_item_info& item) {
  return for__cvt_foreign_check(unit, item, cvt_write_routine[unit.convert_kind]);
}

Conversion conversion_from_file(const lub& unit, const for_item_info& item) {
  return for__cvt_foreign_check(unit, item, cvt_read_routine[unit.convert_kind]);
}

void for__cvt_foreign_write(Conversion conversion, std::span<const char> values, char* out) {
  const size_t size = conversion.value_size;
  if (conversion.only_reverses()) return reverse_values(size, values, out);
  size_t at = 0;
  for (; at + size <= values.size(); at += size) {
    convert_value(conversion.converter, &values[at], out + at);
  }
  std::memcpy(out + at, values.data() + at, values.size() - at);
}

void for__cvt_foreign_read(Conversion conversion, std::span<const char> values, char* out) {
  const size_t size = conversion.value_size;
  if (conversion.only_reverses()) return reverse_values(size, values, out);
  if (out != values.data()) std::memcpy(out, values.data(), values.size());
  for (size_t at = 0; at + size <= values.size(); at += size) {
    char converted[sizeof(double)];
    if (convert_value(conversion.converter, &values[at], converted)) {
      std::memcpy(out + at, converted, size);
    }
  }
}

}  // namespace tavrun
