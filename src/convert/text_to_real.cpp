// Reads the field of a real edit descriptor, or a list-directed value, into an IEEE variable.
#include "convert/leading_real.h"
#include "cvtas/reader.h"
#include "platform/unaligned.h"
#include "tavrun/convert_real.h"

namespace tavrun {
namespace {

using namespace cvtas;

constexpr cvt_options field_options = CVT_OPT_SKIP_LEADING_SPACE | CVT_OPT_BLANKS_ZERO |
                                      CVT_OPT_SPECIAL_WORDS | CVT_OPT_REPORT_OVERFLOW |
                                      CVT_OPT_REPORT_SYNTAX;

cvt_options input_flags(cvt_options flags, cvt_extended_options ext) {
  return flags | field_options | (ext.val & CVT_EXT_DECIMAL_COMMA ? CVT_OPT_DECIMAL_COMMA : 0);
}

// Every real that a READ edits passes here. Starting on a cache line, its loops take the same
// lines whatever the size of the code linked before it, and so the same time.
template <typename Format>
[[gnu::flatten, gnu::aligned(64)]] int read_field(const char* text, int len, int k, int d,
                                                  cvt_options flags, void* out,
                                                  cvt_extended_options ext) {
  flags = input_flags(flags, ext);
  Reading<Format> reading = {0, len == 0 ? CVT_TEXT_OK : CVT_TEXT_BAD_LENGTH, text};
  if (len > 0) reading = read_number<Format>({text, text + len, flags, decimal_point(flags), d, k});
  store(out, reading.bits);
  return reading.status == CVT_TEXT_OK ? CVT_TEXT_OK : CVT_TEXT_INVALID;
}

// A value of list-directed input, whose end is not known before it is read. It stays out of line,
// on a cache line of its own, for the reason that read_field() starts on one.
template <typename Format>
[[gnu::noinline, gnu::flatten, gnu::aligned(64)]] const char* read_leading(const NumberText& text,
                                                                           void* out, int& status) {
  PlainNumber number;
  if (!allow_plain_numbers(text.flags)) return nullptr;
  const char* const end = scan_plain_prefix(text.begin, text, number);
  if (end == nullptr) return nullptr;
  const Reading<Format> reading = round_plain_number<Format>(number, text.flags, end);
  store(out, reading.bits);
  status = reading.status == CVT_TEXT_OK ? CVT_TEXT_OK : CVT_TEXT_INVALID;
  return end;
}

}  // namespace

const char* read_leading_real(const char* text, const char* limit, size_t size, cvt_options flags,
                              cvt_extended_options extended, void* out, int& status) {
  flags = input_flags(flags, extended);
  const NumberText number = {text, limit, flags, decimal_point(flags), 0, 0};
  switch (size) {
    case sizeof(float): return read_leading<Single>(number, out, status);
    case sizeof(double): return read_leading<Double>(number, out, status);
    default: return read_leading<Quad>(number, out, status);
  }
}

}  // namespace tavrun

using namespace tavrun;

int cvt_text_to_ieee_s_ex(const char* text, int len, int k, int d, cvt_options flags, float* out,
                          cvt_extended_options ext) {
  return read_field<Single>(text, len, k, d, flags, out, ext);
}

int cvt_text_to_ieee_t_ex(const char* text, int len, int k, int d, cvt_options flags, double* out,
                          cvt_extended_options ext) {
  return read_field<Double>(text, len, k, d, flags, out, ext);
}

int cvt_text_to_ieee_x_ex(const char* text, int len, int k, int d, cvt_options flags, void* out,
                          cvt_extended_options ext) {
  return read_field<Quad>(text, len, k, d, flags, out, ext);
}
