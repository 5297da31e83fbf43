// The device names of the DOS conventions.
#include <cstring>
#include <string_view>

#include "tavrun/connection.h"
#include "units/lub.h"

namespace {

constexpr int32_t no_device = -1;
enum Device : int32_t { console = 1, errors = 2, printer = -2, null = -3, serial = -4, user = -6 };

constexpr struct {
  std::string_view name;
  Device code;
  bool takes_extension;
} for_special_device_table[] = {
    {"CON", console, true},   {"USER", user, false},    {"PRN", printer, true},
    {"COM1", serial, true},   {"COM2", printer, true},  {"COM3", printer, true},
    {"COM4", printer, true},  {"LPT1", printer, false}, {"LPT2", printer, false},
    {"LPT3", printer, false}, {"LPT4", printer, false}, {"NUL", null, true},
    {"AUX", serial, true},    {"ERR", errors, false},   {"LINE", serial, false},
};

}  // namespace

// Answers the device's code, or no_device. A match cuts the extension off in the caller's buffer,
// which must therefore be writable; without a match the name is unchanged. Case counts, so "con"
// is no device.
int32_t for__is_special_device(void* unit, char* name) {
  if (!static_cast<tavrun::lub*>(unit)->options.dos_style) return no_device;
  char* const dot = std::strrchr(name, '.');
  const std::string_view base(name, dot != nullptr ? dot - name : std::strlen(name));
  // A dot with nothing behind it is no extension: "LPT1." matches and becomes "LPT1", while
  // "LPT1.TXT" does not match. "CON.TXT" does, and becomes "CON".
  const bool has_extension = dot != nullptr && dot[1] != '\0';
  for (const auto& device : for_special_device_table) {
    if (device.name != base || (has_extension && !device.takes_extension)) continue;
    if (dot != nullptr) *dot = '\0';
    return device.code;
  }
  return no_device;
}
