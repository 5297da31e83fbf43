// File names.
#include "units/connection/file_name.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/environment.h"
#include "core/text.h"
#include "units/connection/name_prompt.h"

namespace tavrun {
namespace {

// Builds a name in place, and remembers whether it grew too long.
class NameBuilder {
 public:
  explicit NameBuilder(FileName& name) : text_(name.text) { clear(); }

  void clear() {
    text_[length_ = 0] = '\0';
    too_long_ = false;
  }

  void append(std::string_view part) {
    // Room is kept for the NUL: with PATH_MAX at 4096 and 4090 characters present, 5 more fit and
    // 6 do not. Once a part is refused, later ones are too, so that no name with a gap in it
    // results; only clear() lifts this.
    too_long_ |= part.size() >= PATH_MAX - length_;
    if (too_long_) return;
    length_ = std::copy(part.begin(), part.end(), text_ + length_) - text_;
    text_[length_] = '\0';
  }

  // A leading "~/" stands for the home directory.
  void append_path(std::string_view path) {
    if (path.starts_with("~/")) {
      // Only the "~" goes; the slash stays to separate the rest, so "~/a" with HOME=/home/u gives
      // "/home/u/a".
      path.remove_prefix(1);
      if (const char* home = std::getenv("HOME")) append(home);
    }
    append(path);
  }

  void end_directory() {
    if (length_ == 0 || text_[length_ - 1] != '/') append("/");
  }

  bool is_directory() const {
    DIR* directory = too_long_ ? nullptr : opendir(text_);
    if (directory != nullptr) closedir(directory);
    return directory != nullptr;
  }

  Status status() const { return too_long_ ? Status{msg::bad_file_name} : ok; }

 private:
  char* text_;
  size_t length_;
  bool too_long_;
};

// For these units given_name() ignores a file named in the statement and looks at their own
// variable. Under cmdline_names without compat_defaults they are treated like other units.
bool is_nameless(const lub& unit) {
  return unit.unit >= FOR_UNIT_READ && unit.unit <= FOR_UNIT_PRINT &&
         (!unit.options.cmdline_names || unit.options.compat_defaults);
}

int32_t standard_stream_of(int32_t number) {
  switch (number) {
    case FOR_UNIT_READ:
    case FOR_UNIT_ACCEPT:
    case FOR_UNIT_STDIN: return STDIN_FILENO;
    case FOR_UNIT_TYPE:
    case FOR_UNIT_PRINT:
    case FOR_UNIT_STDOUT: return STDOUT_FILENO;
    case FOR_UNIT_STDERR: return STDERR_FILENO;
    default: return no_descriptor;
  }
}

void name_standard_stream(int32_t stream, FileName& name) {
  constexpr const char* names[] = {"stdin", "stdout", "stderr"};
  name.standard_stream = stream;
  // ttyname_r() fails when the stream is no terminal; the builder then clears the buffer and puts
  // in a plain name such as "stdin".
  if (ttyname_r(stream, name.text, sizeof name.text) != 0) NameBuilder(name).append(names[stream]);
}

// The directory of a relative name, with its slash.
Status append_directory(NameBuilder& builder, std::string_view default_file) {
  if (default_file.size() >= PATH_MAX) return msg::bad_file_name;
  // A blank DEFAULTFILE= names no directory; it does not name the root.
  if (const std::string_view directory = trimmed_name(default_file); !directory.empty()) {
    builder.append_path(directory);
  } else {
    char working_directory[PATH_MAX];
    if (getcwd(working_directory, sizeof working_directory) == nullptr) return msg::bad_file_name;
    builder.append(working_directory);
  }
  builder.end_directory();
  return ok;
}

// The default directory counts only for a relative name: "a.dat" with "/data" gives "/data/a.dat",
// but "/tmp/a.dat" stays as it is. Excess length is reported at the end, by status().
Status name_file(std::string_view file, std::string_view default_file, FileName& name) {
  NameBuilder builder(name);
  if (!file.starts_with('/') && !file.starts_with("~/")) {
    if (Status s = append_directory(builder, default_file)) return s;
  }
  builder.append_path(file);
  return builder.status();
}

bool use_temporary_directory(NameBuilder& builder, const char* variable) {
  const char* directory = std::getenv(variable);
  if (directory == nullptr || *directory == '\0') return false;
  builder.append(directory);
  builder.end_directory();
  if (builder.is_directory()) return true;
  // Clearing also forgets that the name was too long, so the next choice starts afresh.
  builder.clear();
  return false;
}

Status name_scratch_file(std::string_view default_file, FileName& name) {
  NameBuilder builder(name);
  if (!use_temporary_directory(builder, "FORT_TMPDIR") &&
      !use_temporary_directory(builder, "TMPDIR")) {
    if (Status s = append_directory(builder, default_file)) return s;
    // Without a usable directory the pattern stands alone, which makes it relative to the working
    // directory.
    if (!builder.is_directory()) builder.clear();
  }
  builder.append("fortXXXXXX");
  return builder.status();
}

Status ask_for_name(const lub& unit, std::string_view default_file, FileName& name) {
  // The counter is shared by all units and lasts for the whole run, so each argument is used once.
  // It starts at 1, past the program's name. With the arguments "a", "" and "b", the first unit to
  // ask gets "a", the second skips the blank one and gets "b", and the third is prompted.
  static constinit int32_t for__l_current_arg = 1;
  while (for__l_current_arg < for__l_argc) {
    const std::string_view argument = trimmed_name(for__a_argv[for__l_current_arg++]);
    if (!argument.empty()) return name_file(argument, default_file, name);
  }
  char answer[PATH_MAX];
  if (Status s = prompt_for_file_name(unit, answer)) return s;
  return name_file(answer, default_file, name);
}

// FORT0 names the file that standard error goes to, diagnostics and all. Unit 0 writes there
// through the same descriptor, so that neither cuts off what the other has written.
std::string_view given_name(const lub& unit, std::string_view file) {
  if (!is_nameless(unit) && file.data() != nullptr) return file;
  if (unit.unit == FOR_UNIT_STDERR) {
    redirect_stderr_once();
    return {};
  }
  const char* value =
      is_nameless(unit) ? file_of_nameless_unit(unit) : getenv_for_unit("FORT", unit.unit);
  // A variable that is set but empty gives an empty view that is not null, and
  // for__compute_filename() tells the two apart.
  return value != nullptr ? value : std::string_view();
}

}  // namespace

const char* getenv_for_unit(const char* prefix, int32_t number) {
  // Sized for the longest prefix in use with the longest number. A longer prefix would be cut
  // short by snprintf(), and the wrong variable looked up.
  char variable[sizeof "FORT_CONVERT-2147483648"];
  std::snprintf(variable, sizeof variable, "%s%d", prefix, number);
  return std::getenv(variable);
}

const char* file_of_nameless_unit(const lub& unit) {
  constexpr const char* variables[] = {"FOR_READ", "FOR_ACCEPT", "FOR_TYPE", "FOR_PRINT"};
  // is_nameless() must hold before the table is indexed: it limits the unit to -4 to -1, which
  // gives 0 to 3.
  return is_nameless(unit) ? std::getenv(variables[unit.unit - FOR_UNIT_READ]) : nullptr;
}

std::string_view trimmed_name(std::string_view name) {
  while (name.ends_with(' ') || name.ends_with('\0')) name.remove_suffix(1);
  return without_leading_blanks(name);
}

Status for__compute_filename(const lub& unit, const NameRequest& request, FileName& name) {
  name.standard_stream = no_descriptor;
  // A scratch file ignores the name in the request, but a unit already connected goes on to the
  // steps below, which can give its present name.
  if (request.scratch && !unit.connected) return name_scratch_file(request.default_file, name);

  const std::string_view given = given_name(unit, request.file);
  // Null, not empty, is the test: a unit falls back on its standard stream only if neither the
  // statement nor a variable gave a name.
  if (given.data() == nullptr) {
    if (const int32_t stream = standard_stream_of(unit.unit); stream != no_descriptor) {
      name_standard_stream(stream, name);
      return ok;
    }
  }
  if (unit.options.cmdline_names && trimmed_name(given).empty()) {
    return ask_for_name(unit, request.default_file, name);
  }
  if (given.data() != nullptr) return name_file(trimmed_name(given), request.default_file, name);
  // This has to come before the usual name, or a connected unit with no name given would be
  // reported as "fort.7" instead of its own file.
  if (unit.connected) {
    NameBuilder(name).append(unit.file_name);
    return ok;
  }
  char usual[sizeof "fort.-2147483648"];
  std::snprintf(usual, sizeof usual, "fort.%d", unit.unit);
  return name_file(usual, request.default_file, name);
}

}  // namespace tavrun
