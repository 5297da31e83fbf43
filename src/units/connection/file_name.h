// Which file a unit is connected to.
#pragma once

#include <climits>
#include <string_view>

#include "units/lub.h"

namespace tavrun {

inline constexpr int32_t no_descriptor = -1;

// What a statement says about its file. A text that is not given is null.
struct NameRequest {
  std::string_view file;
  std::string_view default_file;
  bool scratch = false;
};

struct FileName {
  char text[PATH_MAX];      // ended by a NUL; for a scratch file, the pattern for mkstemp()
  int32_t standard_stream;  // its descriptor, or no_descriptor for a file that has to be opened
};

// Works out the name from the request, the environment and the unit's number, or else, under
// `cmdline_names`, from the command line or by asking. It changes nothing in the unit.
[[nodiscard]] Status for__compute_filename(const lub& unit, const NameRequest& request,
                                           FileName& name);

// A name without the blanks around it and the NULs behind it.
std::string_view trimmed_name(std::string_view name);

// The environment variable whose name is `prefix` followed by a unit number; null when unset.
const char* getenv_for_unit(const char* prefix, int32_t number);

// The file that FOR_READ, FOR_ACCEPT, FOR_TYPE or FOR_PRINT gives one of units -4 to -1, or null.
const char* file_of_nameless_unit(const lub& unit);

}  // namespace tavrun
