// The answers of INQUIRE. A block without a connection is all zeros, but for what DEFINE FILE has
// noted, so most answers need not tell it from no unit at all.
#include "units/connection/inquire_answers.h"

#include <sys/stat.h>

#include <algorithm>

#include "units/records/buffer.h"
#include "units/statement/keywords.h"

namespace tavrun {
namespace {

using Q = const Inquiry&;
using Word = std::string_view;

constexpr Word unknown = "UNKNOWN", undefined = "UNDEFINED";

Word yes_if(bool holds) { return holds ? "YES" : "NO"; }

Word if_connected(Q q, Word word, Word otherwise = unknown) {
  return q.unit.connected ? word : otherwise;
}

Word if_formatted(Q q, Word word) { return q.unit.formatted ? word : undefined; }

// The standard's word for a property that does not apply.
Word no_value(Q q) { return q.has_flag(FOR_IO_STD_STYLE) ? undefined : unknown; }

template <typename Code>
Word word_or(int keyword, Code code, Word otherwise) {
  const Word word = word_of(keyword, uint8_t(code));
  return word.empty() ? otherwise : word;
}

// A mode that is not set has its `usual` word.
template <typename Code>
Word mode(Q q, int keyword, Code code, Word usual) {
  return if_formatted(q, code == Code::unset ? usual : word_or(keyword, code, undefined));
}

int64_t logical(bool holds, bool true_is_one) { return !holds ? 0 : true_is_one ? 1 : -1; }
int64_t logical(Q q, bool holds) { return logical(holds, q.unit.options.true_is_one); }

bool is_unformatted(const lub& unit) { return unit.unformatted || unit.blocked; }

// The units that stand for an asterisk have a name only if the environment gave them one.
bool shows_name(const lub& unit) {
  const bool nameless = unit.unit >= FOR_UNIT_INTERNAL && unit.unit <= FOR_UNIT_PRINT &&
                        unit.preconnected != Preconnection::named;
  return !nameless && unit.file_name != nullptr;
}

Word access(Q q) {
  if (!q.unit.connected) return no_value(q);
  if (q.unit.acc_stream) return "STREAM";
  return q.unit.acc_sequential ? "SEQUENTIAL" : q.unit.acc_direct ? "DIRECT" : "KEYED";
}

Word action(Q q) { return q.unit.readonly ? "READ" : q.unit.write_only ? "WRITE" : "READWRITE"; }

Word blank(Q q) {
  if (!q.unit.formatted) return no_value(q);
  return q.unit.modes.blank_null ? "NULL" : "ZERO";
}

Word buffered(Q q) { return q.has_unit ? if_connected(q, yes_if(q.unit.buffered)) : "NO"; }

Word carriage_control(Q q) {
  const bool dos_style = q.has_unit ? q.unit.options.dos_style : q.has_flag(FOR_IO_DOS_STYLE);
  return word_or(FOR_KEY_CARRIAGECONTROL, q.unit.carriage_control, dos_style ? undefined : unknown);
}

Word convert(Q q) {
  constexpr Word foreign_formats[] = {"VAXG", "VAXD", "IBM", "CRAY", "FDX", "FGX"};
  if (!q.unit.connected) return unknown;
  if (!q.unit.convert_active) return "NATIVE";
  if (q.unit.convert_kind == FOR_CONVERT_NATIVE) {
    return q.unit.byte_swap ? "BIG_ENDIAN" : "LITTLE_ENDIAN";
  }
  return foreign_formats[q.unit.convert_kind - FOR_CONVERT_VAXG];
}

Word delim(Q q) {
  const char quote = q.unit.modes.delim;
  return if_formatted(q, quote == '\'' ? "APOSTROPHE" : quote == '"' ? "QUOTE" : "NONE");
}

Word encoding(Q q) {
  if (q.unit.connected && !q.unit.formatted) return undefined;
  return q.unit.encoding == Encoding::utf8 ? "UTF-8" : unknown;
}

Word form(Q q) {
  if (!q.unit.connected) return no_value(q);
  return q.unit.formatted ? "FORMATTED" : q.unit.binary ? "BINARY" : "UNFORMATTED";
}

Word formatted(Q q) {
  return q.unit.define_file_given && !q.unit.connected ? "NO"
                                                       : if_connected(q, yes_if(q.unit.formatted));
}

Word unformatted(Q q) {
  if (is_unformatted(q.unit)) return "YES";
  return q.unit.connected || q.unit.options.dos_style ? "NO" : unknown;
}

Word keyed(Q q) {
  return q.unit.connected || q.unit.define_file_given ? yes_if(q.unit.acc_keyed) : unknown;
}

Word name(Q q) {
  const bool dos_style = q.has_flag(FOR_IO_DOS_STYLE);
  if (!q.has_unit) return dos_style ? unknown : q.name;
  if (q.unit.define_file_given) return "";
  if (shows_name(q.unit)) return q.unit.file_name;
  return dos_style && !q.unit.connected ? unknown : "";
}

Word position(Q q) {
  const lub& unit = q.unit;
  if (!unit.connected) return undefined;
  if (!unit.acc_sequential) return unit.acc_direct && unit.rewound ? "REWIND" : undefined;
  if (unit.position_asis) return "ASIS";
  if (unit.rec_number == unknown_record_number) return "APPEND";
  return unit.rec_number == 0 || unit.rec_number == 1 ? "REWIND" : undefined;
}

Word record_type(Q q) {
  const RecordType type = q.unit.record_type;
  return word_or(FOR_KEY_RECORDTYPE, type == RecordType::variable ? variable_keyword : type,
                 unknown);
}

Word sequential(Q q) {
  const bool dos_text = q.unit.options.dos_style && q.unit.acc_direct && q.unit.formatted;
  return if_connected(q, yes_if(q.unit.acc_sequential || dos_text));
}

int64_t named(Q q) {
  if (!q.has_unit) return logical(*q.name != '\0', q.has_flag(FOR_IO_TRUE_IS_ONE));
  return logical(q, shows_name(q.unit) && !q.unit.disp_scratch);
}

int64_t number(Q q) { return !q.unit.connected && q.has_flag(FOR_IO_STD_STYLE) ? -1 : q.unit.unit; }

// Records that are still held back count, as they do on a unit that is in mid-statement.
int64_t size(Q q) {
  const lub& unit = q.unit;
  struct stat64 info;
  if ((unit.connected ? fstat64(unit.fd, &info) : stat64(q.name, &info)) != 0) return -1;
  if (!unit.connected || !delayed_data(unit)) return info.st_size;
  return std::max<int64_t>(info.st_size, unit.file_pos + (unit.rec_start - unit.buf_base));
}

constexpr Answer<Word> texts[] = {
    {FOR_KEY_ACCESS, access},
    {FOR_KEY_ACTION, [](Q q) { return if_connected(q, action(q), undefined); }},
    {FOR_KEY_ASYNCHRONOUS,
     [](Q q) { return if_connected(q, yes_if(q.unit.aio_state != nullptr), undefined); }},
    {FOR_KEY_BINARY, [](Q q) { return if_connected(q, yes_if(q.unit.binary)); }},
    {FOR_KEY_BLANK, blank},
    {FOR_KEY_BUFFERED, buffered},
    {FOR_KEY_CARRIAGECONTROL, carriage_control},
    {FOR_KEY_CONVERT, convert},
    {FOR_KEY_DECIMAL, [](Q q) { return mode(q, FOR_KEY_DECIMAL, q.unit.modes.decimal, "POINT"); }},
    {FOR_KEY_DELIM, delim},
    {FOR_KEY_DIRECT, [](Q q) { return q.unit.acc_direct ? "YES" : if_connected(q, "NO"); }},
    {FOR_KEY_ENCODING, encoding},
    {FOR_KEY_FORM, form},
    {FOR_KEY_FORMATTED, formatted},
    {FOR_KEY_FULL_NAME, [](Q q) { return Word(q.name); }},
    {FOR_KEY_KEYED, keyed},
    {FOR_KEY_MODE, [](Q q) { return if_connected(q, action(q)); }},
    {FOR_KEY_NAME, name},
    {FOR_KEY_ORGANIZATION,
     [](Q q) { return word_or(FOR_KEY_ORGANIZATION, q.unit.organization, unknown); }},
    {FOR_KEY_PAD, [](Q q) { return if_connected(q, yes_if(q.unit.modes.pad_yes), "YES"); }},
    {FOR_KEY_POSITION, position},
    {FOR_KEY_READ, [](Q q) { return if_connected(q, yes_if(!q.unit.write_only)); }},
    {FOR_KEY_READWRITE,
     [](Q q) { return if_connected(q, yes_if(!q.unit.readonly && !q.unit.write_only)); }},
    {FOR_KEY_RECORDTYPE, record_type},
    {FOR_KEY_ROUND, [](Q q) { return mode(q, FOR_KEY_ROUND, q.unit.modes.round, "NEAREST"); }},
    {FOR_KEY_SEQUENTIAL, sequential},
    {FOR_KEY_SHARE,
     [](Q q) { return if_connected(q, word_or(FOR_KEY_SHARE, q.unit.share_mode, "NODENY")); }},
    {FOR_KEY_SIGN,
     [](Q q) { return mode(q, FOR_KEY_SIGN, q.unit.modes.sign, "PROCESSOR_DEFINED"); }},
    {FOR_KEY_STREAM, [](Q q) { return if_connected(q, yes_if(q.unit.acc_stream)); }},
    {FOR_KEY_UNFORMATTED, unformatted},
    {FOR_KEY_WRITE, [](Q q) { return if_connected(q, yes_if(!q.unit.readonly)); }},
};

constexpr Answer<int64_t> numbers[] = {
    {FOR_KEY_ALWAYS_ZERO, [](Q) { return int64_t{0}; }},
    {FOR_KEY_BLOCKSIZE, [](Q q) { return int64_t(q.unit.block_size); }},
    {FOR_KEY_EXIST, [](Q q) { return logical(q, q.exists); }},
    {FOR_KEY_NAMED, named},
    {FOR_KEY_NEXTREC, [](Q q) { return q.unit.acc_direct ? q.unit.rec_number : 0; }},
    {FOR_KEY_NUMBER, number},
    {FOR_KEY_OPENED, [](Q q) { return logical(q, q.unit.connected); }},
    {FOR_KEY_PENDING, [](Q q) { return logical(q, q.pending); }},
    {FOR_KEY_POS, [](Q q) { return q.unit.acc_stream ? logical_pos(q.unit) + 1 : 0; }},
    {FOR_KEY_RECL, [](Q q) { return q.unit.acc_stream ? INT64_MAX : int64_t(q.unit.recl_given); }},
    {FOR_KEY_SIZE, size},
};

}  // namespace

std::span<const Answer<std::string_view>> text_answers() { return texts; }
std::span<const Answer<int64_t>> number_answers() { return numbers; }

}  // namespace tavrun
