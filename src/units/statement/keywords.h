// The words that specifiers take, and the extended keyword list of a statement.
#pragma once

#include <optional>
#include <string_view>

#include "units/lub.h"

namespace tavrun {

// The codes of the words that no enumeration of units/codes.h covers.
enum class Blank : uint8_t { unset, zero, null };
enum class Disposition : uint8_t {
  unset,
  keep,
  remove,
  print,
  submit,
  print_remove,
  submit_remove
};
enum class Convert : uint8_t {
  unset,
  big_endian,
  little_endian,
  vaxd,
  vaxg,
  ibm,
  cray,
  fdx,
  fgx,
  native
};
enum class Action : uint8_t { unset, read, readwrite, write };
enum class Delim : uint8_t { unset, apostrophe, none, quote };
enum class Position : uint8_t { unset, append, asis, rewind };
enum class YesNo : uint8_t { unset, no, yes };

// RECORDTYPE='VARIABLE', which a unit keeps as RecordType::variable.
inline constexpr auto variable_keyword = RecordType{2};

constexpr char quote_of(Delim delim) {
  return delim == Delim::apostrophe ? '\'' : delim == Delim::quote ? '"' : '\0';
}

// The code of `word`, in any case and with trailing blanks, as a value of the specifier `keyword`.
// Nothing when the specifier has no such word. One that takes no words is an internal error.
std::optional<uint8_t> for__open_key(std::string_view word, int keyword);

// The word that `code` has as a value of the specifier `keyword`; empty when it has none.
std::string_view word_of(int keyword, uint8_t code);

// The value of a specifier that is not CHARACTER.
int64_t number_of(const for_item_info& item);

// The text of a specifier that names a file: CHARACTER, or else a string ended by a NUL.
std::string_view name_of(const for_item_info& item);

// The IOMSG= variable of a keyed list, as far as the list can be decoded.
std::span<char> for__find_iomsg(KeyedList list);

// Takes the ADVANCE= value off the front of a data list. msg::invalid_argument unless it is "YES"
// or "NO".
[[nodiscard]] Status take_advance(ItemList& items, bool& advance);

// Where an extended keyword list that cannot be understood is reported. The line is a fixed
// number of the statement's own, which stays the same however the code around it changes.
struct KeywordRules {
  const char* source;
  int line;
  bool fixed_order = true;  // as in every data transfer
};

// The changeable modes that a statement gives, as the codes of their words; 0 where it gives none.
struct ModeRequest {
  Blank blank;
  DecimalMode decimal;
  Delim delim;
  YesNo pad;
  RoundMode round;
  SignMode sign;
};

// Sets the unit's IOMSG variable and wanted position, and gathers the modes.
[[nodiscard]] Status read_extended_keywords(lub& unit, KeyedList list, const KeywordRules& rules,
                                            ModeRequest& request);

// Puts the given modes in force until the unit is released, and marks them in modes_changed.
void change_modes(lub& unit, const ModeRequest& request);

// Sets the given modes in `modes`, and answers their ModeBits.
uint8_t apply_modes(Modes& modes, const ModeRequest& request, const UnitOptions& options);

}  // namespace tavrun
