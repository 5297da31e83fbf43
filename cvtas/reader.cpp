// The entry points of the decimal readers and the NaN payload scanners.
#include "cvtas/reader.h"

#include <cstdarg>

namespace tavrun::cvtas {
namespace {

// `end` and `status` may each be null; a status that is asked for is written even when it is
// CVT_TEXT_OK. Flattening stops at read_any_number(), which is noinline, so what the quick scan
// declines costs a call.
template <typename Format>
[[gnu::flatten]] typename Format::Value read_value(const NumberText& text, char** end,
                                                   int* status) {
  const Reading<Format> reading = read_number<Format>(text);
  if (end) *end = const_cast<char*>(reading.end);
  if (status) *status = reading.status;
  return std::bit_cast<typename Format::Value>(reading.bits);
}

// The text comes without a length, so only its own characters stop the scan, at the latest a 0
// byte. The payload affects just the reported length; the value is the default NaN.
template <typename Format, typename Payload>
Payload scan_payload(const char* text) {
  return {long(payload_length(text, SIZE_MAX)),
          std::bit_cast<typename Format::Value>(Format::default_nan)};
}

}  // namespace
}  // namespace tavrun::cvtas

using namespace tavrun::cvtas;

// The variable argument is read only under CVT_OPT_POINT_ARG, and as an int, because a char is
// promoted when passed that way. A negative `len` becomes an empty text.
#define DEFINE_READER(name, Format)                                                                \
  Format::Value name(const char* text, int len, cvt_options flags, int d, int k, char** end,       \
                     int* status, ...) {                                                           \
    va_list more;                                                                                  \
    va_start(more, status);                                                                        \
    const char point = flags & CVT_OPT_POINT_ARG ? char(va_arg(more, int)) : decimal_point(flags); \
    va_end(more);                                                                                  \
    return read_value<Format>({text, text + std::max(len, 0), flags, point, d, k}, end, status);   \
  }

DEFINE_READER(cvtas_a_to_s, Single)
DEFINE_READER(cvtas_a_to_t, Double)
DEFINE_READER(cvtas_a_to_x, Quad)

cvtas_payload_s cvtas__nan_s(const char* text) {
  return scan_payload<Single, cvtas_payload_s>(text);
}
cvtas_payload_t cvtas__nan_t(const char* text) {
  return scan_payload<Double, cvtas_payload_t>(text);
}
cvtas_payload_x cvtas__nan_x(const char* text) { return scan_payload<Quad, cvtas_payload_x>(text); }
