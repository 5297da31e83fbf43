// Byte order, number format and line ends from the environment.
#include "units/connection/foreign_options.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/diagnostics.h"
#include "core/text.h"
#include "units/connection/file_name.h"

namespace tavrun {
namespace {

// A setting for all units with an exception for some, written as one of
//   WORD      WORD;UNITS      WORD;WORD:UNITS      WORD:UNITS      UNITS
// where UNITS is a list such as 10,20-30. Without a word of their own the units get the first.
template <typename Value>
class UnitSetting {
 public:
  struct Word {
    std::string_view text;
    Value value;
  };

  // Reads the variable the first time. False, that once, when it is malformed and so ignored.
  bool read_once(const char* variable, std::span<const Word> words) {
    if (scanned_) return true;
    const char* text = std::getenv(variable);
    const bool sound = text == nullptr || *text == '\0' || parse(text, words);
    if (!sound) *this = {};
    scanned_ = true;
    return sound;
  }

  Value of_unit(int32_t unit) const {
    for (const Range& range : std::span(ranges_, range_count_)) {
      if (unit >= range.first && unit <= range.last) return exception_;
    }
    return mode_;
  }

 private:
  struct Range {
    int32_t first, last;
  };

  static bool find_word(std::string_view text, std::span<const Word> words, Value& value) {
    for (const Word& word : words) {
      if (text != word.text) continue;
      value = word.value;
      return true;
    }
    return false;
  }

  // If `text` holds the separator, a word must stand before it; both are taken off.
  static bool take_word(std::string_view& text, char separator, std::span<const Word> words,
                        Value& value) {
    const size_t end = text.find(separator);
    if (end == std::string_view::npos) return true;
    const std::string_view word(text.data(), end);
    text.remove_prefix(end + 1);
    return find_word(word, words, value);
  }

  static bool take_number(std::string_view& text, int32_t& number) {
    if (text.empty() || !is_digit(text.front())) return false;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    text.remove_prefix(end - text.begin());
    return error == std::errc{};
  }

  static bool take(std::string_view& text, char c) {
    if (!text.starts_with(c)) return false;
    text.remove_prefix(1);
    return true;
  }

  bool parse(std::string_view text, std::span<const Word> words) {
    if (find_word(text, words, mode_)) return true;
    exception_ = words.front().value;
    if (!take_word(text, ';', words, mode_) || !take_word(text, ':', words, exception_))
      return false;
    do {
      if (range_count_ == std::size(ranges_)) return false;
      Range& range = ranges_[range_count_++];
      if (!take_number(text, range.first)) return false;
      range.last = range.first;
      if (take(text, '-') && !(take_number(text, range.last) && range.first <= range.last)) {
        return false;
      }
    } while (take(text, ','));
    return text.empty();
  }

  Value mode_ = Value::unset;
  Value exception_ = Value::unset;
  Range ranges_[64] = {};
  size_t range_count_ = 0;
  bool scanned_ = false;
};

Convert CheckEndian(int32_t unit) {
  static constinit UnitSetting<Convert> setting;
  static constexpr UnitSetting<Convert>::Word words[] = {{"big", Convert::big_endian},
                                                         {"little", Convert::little_endian}};
  if (!setting.read_once("F_UFMTENDIAN", words)) issue_diagnostic(msg::bad_ufmtendian);
  return setting.of_unit(unit);
}

RecordType CheckStreamRecortType(int32_t unit) {
  static constinit UnitSetting<RecordType> setting;
  static constexpr UnitSetting<RecordType>::Word words[] = {{"CR", RecordType::stream_cr},
                                                            {"LF", RecordType::stream_lf},
                                                            {"CRLF", RecordType::stream_crlf}};
  setting.read_once("FOR_FMT_TERMINATOR", words);  // a malformed one goes unreported
  return setting.of_unit(unit);
}

for_convert_kind kind_of(Convert convert) {
  switch (convert) {
    case Convert::big_endian:
    case Convert::little_endian:
    case Convert::native: return FOR_CONVERT_NATIVE;
    case Convert::vaxd: return FOR_CONVERT_VAXD;
    case Convert::vaxg: return FOR_CONVERT_VAXG;
    case Convert::ibm: return FOR_CONVERT_IBM;
    case Convert::cray: return FOR_CONVERT_CRAY;
    case Convert::fdx: return FOR_CONVERT_FDX;
    case Convert::fgx: return FOR_CONVERT_FGX;
    default: internal_error("for_open", __LINE__);
  }
}

void use_format(lub& unit, Convert convert) {
  if (convert == Convert::unset) return;
  unit.convert_kind = kind_of(convert);
  unit.byte_swap =
      convert == Convert::big_endian || convert == Convert::ibm || convert == Convert::cray;
  unit.convert_active = unit.byte_swap || unit.convert_kind != FOR_CONVERT_NATIVE;
}

// `value` is that of an environment variable, or null.
Status for__set_conversion_option(lub& unit, const char* value) {
  if (value == nullptr) return ok;
  const std::optional<uint8_t> code = for__open_key(value, FOR_KEY_CONVERT);
  if (!code || std::string_view(value).ends_with(' ')) return msg::inconsistent_parameters;
  use_format(unit, Convert{*code});
  return ok;
}

const char* format_for_extension(const char* file_name) {
  const char* dot = std::strrchr(file_name, '.');
  if (dot == nullptr || dot[1] == '\0' || std::strchr(dot, '/') != nullptr) return nullptr;
  for (char separator : {'.', '_'}) {
    char variable[sizeof "FORT_CONVERT" + PATH_MAX];
    std::snprintf(variable, sizeof variable, "FORT_CONVERT%c%s", separator, dot + 1);
    if (const char* value = std::getenv(variable)) return value;
  }
  return nullptr;
}

}  // namespace

Status for__set_foreign_bits(lub& unit, Convert convert) {
  use_format(unit, convert);
  use_format(unit, CheckEndian(unit.unit));
  if (Status s = for__set_conversion_option(unit, format_for_extension(unit.file_name))) return s;
  return for__set_conversion_option(unit, getenv_for_unit("FORT_CONVERT", unit.unit));
}

// Records that are found by their numbers must keep their length, so they are left alone.
void for__set_terminator_option(lub& unit) {
  if (unit.file_kind == FileKind::standard_output || !unit.acc_sequential) return;
  if (const RecordType type = CheckStreamRecortType(unit.unit); type != RecordType::unset) {
    unit.record_type = type;
    unit.carriage_control = CarriageControl::none;
  }
}

}  // namespace tavrun
