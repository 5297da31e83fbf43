/*
 * Reads start-up settings from environment variables: the default I/O sizes, as integers checked
 * against a range, and yes-or-no switches. The sizes go into shared variables, where a nonzero
 * value also marks the reading as done.
 */
#include "core/environment.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ascii.h"
#include "tavrun/convert_integer.h"

namespace tavrun {
namespace {

constexpr int32_t block_granule = 512;
constexpr int32_t largest_block_size = 0x7fffc000;
constexpr int32_t largest_buffer_count = 127;

// The variable as an integer field in which blanks are ignored, from 0 to `largest`.
int32_t read_size(const char* name, int32_t largest) {
  const char* text = std::getenv(name);
  if (!text) return env_unset;
  int32_t value = 0;
  const int status =
      cvt_text_to_integer(text, int(std::strlen(text)), CVT_OPT_BLANKS_IGNORED, &value);
  return status == CVT_TEXT_OK && value >= 0 && value <= largest ? value : env_unusable;
}

}  // namespace

void for__default_io_sizes_env_init() {
  // env_unset is nonzero too, so variables found missing count as read.
  if (for__l_blocksize || for__l_buffercount || for__l_fmtrecl || for__l_ufmtrecl) return;
  for__l_blocksize = read_size("FORT_BLOCKSIZE", largest_block_size);
  // Rounds up to a multiple of 512: 1000 + 511 = 1511, masked to 1024. The largest size is itself
  // a multiple, so the sum cannot overflow. Without this test, env_unset and env_unusable would
  // both become 0.
  if (for__l_blocksize > 0)
    for__l_blocksize = (for__l_blocksize + block_granule - 1) & -block_granule;
  for__l_buffercount = read_size("FORT_BUFFERCOUNT", largest_buffer_count);
  for__l_fmtrecl = read_size("FORT_FMT_RECL", INT32_MAX);
  for__l_ufmtrecl = read_size("FORT_UFMT_RECL", INT32_MAX);
}

}  // namespace tavrun

using namespace tavrun;

int32_t for__l_argc = 0;
char** for__a_argv = nullptr;

int32_t for_check_env_name(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) return false;
  if (to_upper(*value) == 'T' || to_upper(*value) == 'Y') return true;
  // An empty value passes all_of but converts to 0, which means no; "007" means yes, "12a" and
  // "-1" no.
  const std::string_view digits = value;
  return std::all_of(digits.begin(), digits.end(), is_digit) &&
         uint32_t(std::strtoul(value, nullptr, 10)) != 0;
}

char* for__setlocale(int32_t category, const char* locale) {
  return std::setlocale(category, locale);
}
