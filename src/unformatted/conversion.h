// The difference between a value in memory and in a file of another machine's format.
#pragma once

#include "tavrun/convert_foreign.h"
#include "units/lub.h"

namespace tavrun {

// What happens to each value of one item: it is converted, or its bytes are reversed, or neither.
struct Conversion {
  size_t value_size = 0;  // 0 when the values move as they are
  cvt_converter* converter = nullptr;

  bool needed() const { return value_size != 0; }
  bool only_reverses() const { return needed() && converter == nullptr; }

  // The most bytes, in whole values, that stay in the cache between conversion and transfer.
  size_t batch_size() const {
    constexpr size_t cached = 128 * 1024;
    return value_size >= cached ? value_size : cached - cached % value_size;
  }
};

// These two are for a unit with convert_active.
Conversion conversion_to_file(const lub& unit, const for_item_info& item);
Conversion conversion_from_file(const lub& unit, const for_item_info& item);

// Puts the file's form of `values` at `out`. A value that the format lacks is reported, and the
// converter's substitute stands for it.
void for__cvt_foreign_write(Conversion conversion, std::span<const char> values, char* out);

// Puts the form in memory of `values`, which have just been read, at `out`, which may be where
// they are. One that has none is reported and keeps the file's bytes.
void for__cvt_foreign_read(Conversion conversion, std::span<const char> values, char* out);

}  // namespace tavrun
