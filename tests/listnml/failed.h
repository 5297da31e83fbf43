// How the tests show an IOSTAT value behind a result.
#pragma once

#include <cstdint>
#include <string>

// Such as "<59>"; nothing for 0.
inline std::string failed(int32_t status) {
  return status == 0 ? "" : "<" + std::to_string(status) + ">";
}
