// The numbers that NEWUNIT= hands out.
#include "units/table/unit_table.h"

namespace tavrun {
namespace {

// The numbers that fit one byte are kept for variables of that size. The others are handed out in
// turn, so that a number is not used again soon after its CLOSE.
constexpr int32_t first_small_number = FOR_UNIT_INTERNAL - 1;
constexpr int32_t last_small_number = INT8_MIN;
constexpr int32_t first_number = last_small_number - 1;
constexpr int32_t restart_below = -16384;
constexpr int32_t last_number = -INT16_MAX;

constinit int32_t for__newunit_curr = first_number;

Status find_free_number(int32_t first, int32_t last, int32_t& number) {
  for (number = first; number >= last; --number) {
    const lub* unit = find_unit(number);
    if (unit == nullptr || !(unit->connected || unit->busy)) return ok;
  }
  return msg::integer_assignment_overflow;
}

}  // namespace

Status for__get_free_newunit(int32_t& number, int type) {
  if (type == FOR_TYPE_INTEGER1) {
    return find_free_number(first_small_number, last_small_number, number);
  }
  if (for__newunit_curr < restart_below) for__newunit_curr = first_number;
  if (Status s = find_free_number(for__newunit_curr, last_number, number)) return s;
  for__newunit_curr = number - 1;
  return ok;
}

}  // namespace tavrun
