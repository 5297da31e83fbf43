// Reads a real number that starts a text, in the same pass that finds where it ends.
#pragma once

#include <cstddef>

#include "tavrun/convert_options.h"

namespace tavrun {

// Reads the plain number that starts at `text`, before `limit`: an optional sign, digits with or
// without a point, and an exponent of a letter, an optional sign and up to four digits. Such a
// number is read and stored in `out`, an IEEE real of `size` bytes, just as the field of a real
// edit descriptor that holds only its characters is read with the same options, and `status` is
// that field's CVT_TEXT_ status. Answers where the number ends, or null, having stored nothing, for
// a text that starts with anything else or a number of more significant digits than a word holds.
const char* read_leading_real(const char* text, const char* limit, size_t size, cvt_options flags,
                              cvt_extended_options extended, void* out, int& status);

}  // namespace tavrun
