// The format interpreter, for every form of item that a compiled format may have.
#include "format/interpreter.h"

#include <algorithm>
#include <utility>

#include "core/bytes.h"
#include "core/diagnostics.h"
#include "format/compiler.h"
#include "format/field_widths.h"
#include "format/format_cache.h"

namespace tavrun {
namespace {

// ---- Decoding

enum class Layout : uint8_t {
  // Must stay the first enumerator: the zeroed table below makes every byte that is not listed
  // invalid.
  invalid,
  full,
  string,
  short_plain,
  short_repeat,
  short_w,
  short_repeat_w,
  short_repeat_w_d,
};

struct Category {
  Layout layout;
  // The code that the rest of the interpreter works with, whichever layout the item was stored in.
  for_fmt_code base;
};

// By the first byte of an item.
constexpr auto fmt_cat = [] {
  std::array<Category, UINT8_MAX + 1> table = {};
  // Gives `code` and those after it the base codes from `first` to `last`.
  auto set = [&](Layout layout, int code, int first, int last) {
    // Both numberings advance in step, so the codes of a run must be consecutive and in the same
    // order in each. Reordering one of them would make a byte decode as a different descriptor.
    for (int base = first; base <= last; ++base) table[code++] = {layout, for_fmt_code(base)};
  };
  auto set_one = [&](Layout layout, int code, int base) { set(layout, code, base, base); };
  using enum Layout;
  set(full, FOR_FMT_NONE, FOR_FMT_NONE, FOR_FMT_ES_WDE);
  set(full, FOR_FMT_RU, FOR_FMT_RU, FOR_FMT_DP);
  set_one(string, FOR_FMT_STRING, FOR_FMT_STRING);

  set(short_plain, FOR_FMT_SHORT_NONE, FOR_FMT_NONE, FOR_FMT_S);
  set(short_plain, FOR_FMT_SHORT_Q, FOR_FMT_Q, FOR_FMT_COLON);
  set(short_plain, FOR_FMT_SHORT_RU, FOR_FMT_RU, FOR_FMT_DP);
  // The scale factor of P travels in w, where perform_control looks for it.
  set_one(short_w, FOR_FMT_SHORT_P, FOR_FMT_P);
  set(short_w, FOR_FMT_SHORT_T, FOR_FMT_T, FOR_FMT_TR);
  set_one(short_repeat, FOR_FMT_SHORT_GROUP_BEGIN, FOR_FMT_GROUP_BEGIN);
  // X keeps its count as a repeat, not as a width; for__interp_fmt turns it into columns.
  set_one(short_repeat, FOR_FMT_SHORT_X, FOR_FMT_X);
  set(short_repeat, FOR_FMT_SHORT_SLASH, FOR_FMT_SLASH, FOR_FMT_Z);
  set_one(short_repeat, FOR_FMT_SHORT_B, FOR_FMT_B);
  set_one(short_repeat, FOR_FMT_SHORT_EN, FOR_FMT_EN);
  set_one(short_repeat, FOR_FMT_SHORT_ES, FOR_FMT_ES);
  set_one(short_repeat_w, FOR_FMT_SHORT_A_W, FOR_FMT_A_W);
  set_one(short_repeat_w, FOR_FMT_SHORT_I_W, FOR_FMT_I_W);
  set(short_repeat_w, FOR_FMT_SHORT_L_W, FOR_FMT_L_W, FOR_FMT_O_W);
  set_one(short_repeat_w, FOR_FMT_SHORT_Z_W, FOR_FMT_Z_W);
  set_one(short_repeat_w, FOR_FMT_SHORT_B_W, FOR_FMT_B_W);
  set(short_repeat_w_d, FOR_FMT_SHORT_D_WD, FOR_FMT_D_WD, FOR_FMT_E_WD);
  set(short_repeat_w_d, FOR_FMT_SHORT_F_WD, FOR_FMT_F_WD, FOR_FMT_G_WD);
  // The minimum number of digits, m, takes the place of d.
  set_one(short_repeat_w_d, FOR_FMT_SHORT_I_WM, FOR_FMT_I_WM);
  set_one(short_repeat_w_d, FOR_FMT_SHORT_O_WM, FOR_FMT_O_WM);
  set_one(short_repeat_w_d, FOR_FMT_SHORT_Z_WM, FOR_FMT_Z_WM);
  set_one(short_repeat_w_d, FOR_FMT_SHORT_B_WM, FOR_FMT_B_WM);
  set_one(short_repeat_w_d, FOR_FMT_SHORT_EN_WD, FOR_FMT_EN_WD);
  set_one(short_repeat_w_d, FOR_FMT_SHORT_ES_WD, FOR_FMT_ES_WD);
  return table;
}();

// An item of any layout.
struct Item {
  for_fmt_code code;
  // One bit for each number that an expression supplies. Only the full layout can set any.
  uint8_t vfe_flags;
  int32_t repeat;
  int32_t w;
  int32_t d;
  int32_t e;
  // Bytes from this item to the next. `evaluate` adds the expression references that follow the
  // item.
  uint32_t size;
};

// Must not return: decode has no value to give for an invalid layout.
[[noreturn]] void impossible_item() { internal_error("for_intrp_fmt", __LINE__); }

[[gnu::always_inline]] inline Item decode(const char* position) {
  // The cast keeps codes above 127 from becoming negative indexes where char is signed.
  const auto [layout, code] = fmt_cat[uint8_t(*position)];
  if (layout == Layout::full) {
    const auto full = load<for_compiled_fmt_item>(position);
    return {code, full.vfe_flags, full.repeat, full.w, full.d, full.e, sizeof full};
  }
  const auto brief = load<for_fmt_short_item>(position);
  constexpr uint32_t size = sizeof brief;
  switch (layout) {
    case Layout::string: {
      // The characters lie in the format right behind this header, so the size of the item depends
      // on their number. The length is handed on as w.
      const uint16_t length = load<for_fmt_string_item>(position).length;
      return {code, 0, 0, length, 0, 0, uint32_t(string_item_size(length))};
    }
    // A repeat of 0 here means that none was given; stop_at and stop_at_data_edit raise it to 1.
    case Layout::short_plain: return {code, 0, 0, 0, 0, 0, size};
    case Layout::short_repeat: return {code, 0, brief.number, 0, 0, 0, size};
    case Layout::short_w: return {code, 0, 0, brief.number, 0, 0, size};
    case Layout::short_repeat_w: return {code, 0, brief.repeat, brief.number, 0, 0, size};
    case Layout::short_repeat_w_d:
      return {code, 0, brief.repeat, brief.field.w, brief.field.d, 0, size};
    default: impossible_item();
  }
}

// ---- Variable format expressions

int32_t value_of(for_vfe_ref reference, const uint64_t* table) {
  if (reference.data_type != FOR_TYPE_INTEGER4) impossible_item();
  const uint64_t* entry = table + reference.index;
  // The entry holds the address of a variable, read anew each time the item is met, so a change
  // made between two passes takes effect.
  if (reference.kind == FOR_VFE_BY_ADDRESS) return load<int32_t>(reinterpret_cast<void*>(entry[0]));
  if (reference.kind != FOR_VFE_BY_ROUTINE || entry[0] != 0) impossible_item();
  // The second word of the entry is a routine without arguments. It runs program code in the
  // middle of the walk.
  return reinterpret_cast<int32_t (*)()>(entry[1])();
}

// Gives the item at fmt_pos the values of its expressions.
[[gnu::noinline]] Status evaluate(FormatWalk& format, const lub& unit, Status outlook, Item& item) {
  const bool first = !std::exchange(format.vfe_met, true);
  // With the list paused, the first item that has expressions waits, and so does any data edit: no
  // variable is read and no routine called yet. The mark set above stays set, so a control item
  // does not wait a second time.
  if (outlook == paused && (first || is_data_edit(item.code))) return paused;

  bool in_range = true;
  auto take = [&](unsigned flag, int32_t& value, int32_t least, int32_t most) {
    // fmt_pos still points at the item itself, so item.size is the offset of the next reference.
    const auto reference = load<for_vfe_ref>(format.fmt_pos + item.size);
    // Counted before the flag is tested: all four references take up room, even those that are not
    // in use.
    item.size += sizeof reference;
    if (!(item.vfe_flags & flag)) return;
    value = value_of(reference, unit.stmt_block->vfe);
    in_range &= value >= least && value <= most;
  };
  const bool moves = item.code == FOR_FMT_X || item.code == FOR_FMT_TL || item.code == FOR_FMT_TR;
  const bool scales = item.code == FOR_FMT_P;
  // The calls must keep the order in which the references are stored. Only X, TL and TR may have a
  // count of 0.
  take(FOR_VFE_REPEAT, item.repeat, moves ? 0 : 1, moves ? INT16_MAX : INT32_MAX);
  take(FOR_VFE_W, item.w, scales ? INT32_MIN : 0, scales ? INT32_MAX : INT16_MAX);
  take(FOR_VFE_D, item.d, 0, INT16_MAX);
  take(FOR_VFE_E, item.e, 0, UINT8_MAX);
  // Once the list has ended, a value out of range is let through. The clamps in stop_at and
  // stop_at_data_edit then turn a negative width into 0 and a repeat below 1 into 1.
  return in_range || outlook == list_ended ? ok : msg::variable_format_value;
}

// ---- Items that the interpreter acts on itself

Status enter_group(FormatWalk& format, const Item& item) {
  // Keeps the push below within the array of groups.
  if (format.depth == FOR_FMT_MAX_DEPTH) return msg::format_syntax;
  // fmt_pos is already past the opening item, so its size is taken off again: reversion must meet
  // the group's start and use its repeat count anew. Each outermost group overwrites the mark, so
  // the last one entered is where reversion goes.
  if (format.depth == 0) format.reversion = format.fmt_pos - item.size;
  // An unlimited group is never left, so from here on the mark can speak of that group alone.
  if (format.depth == 0 || item.repeat == FOR_FMT_UNLIMITED_REPEAT) format.data_met = false;
  format.groups[format.depth++] = {format.fmt_pos, item.repeat};
  return ok;
}

Status end_pass(FormatWalk& format) {
  if (format.depth == 0) return msg::format_syntax;
  FormatWalk::Group& group = format.groups[format.depth - 1];
  // A count of 3 goes to 2 and then 1 at the ends of the first two passes, and the third pops the
  // group. A count of 0 still gives one pass.
  if (group.passes_left <= 1) {
    --format.depth;
    return ok;
  }
  format.fmt_pos = group.first;
  if (group.passes_left == FOR_FMT_UNLIMITED_REPEAT) {
    // A pass without a data edit would use up no value, and the group would go round forever.
    return format.data_met ? ok : msg::infinite_format_loop;
  }
  --group.passes_left;
  return ok;
}

Status perform_control(FormatWalk& format, const Item& item) {
  for_fmt_state& fs = format.fs;
  switch (item.code) {
    case FOR_FMT_BEGIN: return ok;
    case FOR_FMT_GROUP_BEGIN: return enter_group(format, item);
    case FOR_FMT_GROUP_END: return end_pass(format);
    case FOR_FMT_BN: fs.blank = BlankEdit::null; return ok;
    case FOR_FMT_BZ: fs.blank = BlankEdit::zero; return ok;
    case FOR_FMT_SP:
    case FOR_FMT_SS:
    case FOR_FMT_S: fs.plus_sign = item.code == FOR_FMT_SP; return ok;
    case FOR_FMT_P: fs.k = int8_t(item.w); return ok;
    case FOR_FMT_RU: fs.round = RoundMode::up; return ok;
    case FOR_FMT_RD: fs.round = RoundMode::down; return ok;
    case FOR_FMT_RZ: fs.round = RoundMode::zero; return ok;
    case FOR_FMT_RN: fs.round = RoundMode::nearest; return ok;
    case FOR_FMT_RC: fs.round = RoundMode::compatible; return ok;
    case FOR_FMT_RP: fs.round = RoundMode::processor_defined; return ok;
    case FOR_FMT_DC:
    case FOR_FMT_DP: fs.decimal_comma = item.code == FOR_FMT_DC; return ok;
    default: return msg::format_syntax;
  }
}

// ---- Items for the caller

[[gnu::always_inline]] inline Status stop_at_data_edit(FormatWalk& format, const Item& item) {
  for_fmt_state& fs = format.fs;
  // G0 with an exponent width is refused here, before the format state is changed.
  if (item.code == FOR_FMT_G_WDE && item.w == 0 && item.e != 0) return msg::format_syntax;
  fs.code = item.code;
  const Edit& edit = edits[item.code];
  fs.w = edit.gives_no_width() ? 0 : std::max(item.w, 0);
  // Without m an integer field has at least one digit: I5 is edited as I5.1.
  fs.d = edit.gives_no_minimum_digits() ? 1 : item.d;
  fs.e = item.e;
  // read_values counts this down and stops at 1, so a start below 1 would miss its end.
  format.repeat_left = std::max(item.repeat, 1);
  // Tells end_pass and check_reversion_point that going round again can use up values.
  format.data_met = true;
  return ok;
}

// Leaves d, e and data_met alone: these items edit no value by them.
void stop_at(FormatWalk& format, for_fmt_code code, int32_t columns = 0, int32_t repeat = 1) {
  format.fs.code = code;
  format.fs.w = std::max(columns, 0);
  format.repeat_left = std::max(repeat, 1);
}

bool is_empty(const FormatWalk& format) {
  // The first item opens the format and is skipped; the format is empty if its end comes next.
  return decode(format.fmt_start + decode(format.fmt_start).size).code == FOR_FMT_END;
}

// The step of a plain format ends as the walk over its items would: at FOR_FMT_END it reverts to
// the start, and leaves d and e as they were.
Status take_plain_step(FormatWalk& format) {
  // The last step is FOR_FMT_END, which sets `next` back to the first, so the pointer does not run
  // off the array. For I5 alone the calls give I5, END, I5, END.
  const PlainStep& step = *format.plain.next++;
  format.fs.code = step.code;
  format.fs.w = step.w;
  format.repeat_left = step.repeat;
  if (step.code == FOR_FMT_END) {
    format.plain.next = format.plain.first;
    format.fmt_pos = format.reversion;
    return ok;
  }
  format.fs.d = step.d;
  format.fs.e = step.e;
  format.data_met = true;
  return ok;
}

}  // namespace

// Lists the steps of a format made of data edits alone, its end included, or answers 0 if it has
// to be walked item by item. I5,F8.2 gives three steps: the two edits and FOR_FMT_END.
size_t plain_steps_of(const char* items, std::span<PlainStep, most_plain_steps> steps) {
  FormatWalk walk;
  size_t count = 0;
  for (const char* position = items + decode(items).size; count < steps.size(); ++count) {
    const Item item = decode(position);
    position += item.size;
    if (item.code == FOR_FMT_END) {
      steps[count++] = {FOR_FMT_END, 1, 0, 0, 0};
      return count;
    }
    if (item.vfe_flags != 0 || !is_data_edit(item.code)) return 0;
    // `walk` is scratch: the shared function gives the steps the same defaults and clamps as the
    // walk. An item that it refuses makes the answer 0, so that the walk reports the error when it
    // gets there.
    if (stop_at_data_edit(walk, item) != ok) return 0;
    steps[count] = {walk.fs.code, walk.repeat_left, int32_t(walk.fs.w), walk.fs.d, walk.fs.e};
  }
  // The steps ran out before the end of the format was reached.
  return 0;
}

Status start_format(FormatWalk& format, lub& unit, const void* argument) {
  const char* items = static_cast<const char*>(argument);
  if (unit.has_flag(FOR_IO_FORMAT_IS_TEXT)) {
    const auto& text = *static_cast<const for_fmt_text_desc*>(argument);
    const PlainStep* steps = nullptr;
    // For text, the argument is a descriptor and not items, so `items` has to be replaced here. If
    // `steps` stays null, plain.next is null and for__interp_fmt walks the items.
    if (Status s = find_or_compile(unit, text, items, steps)) return s;
    format.plain = {steps, steps};
  }
  // Until an outermost group is entered, reversion goes back to the very start.
  format.fmt_start = format.fmt_pos = format.reversion = items;
  return ok;
}

Status for__interp_fmt(FormatWalk& format, const lub& unit, const DataList& list) {
  if (format.plain.next != nullptr) return take_plain_step(format);
  for (;;) {
    const char* const position = format.fmt_pos;
    Item item = decode(position);
    if (item.vfe_flags != 0) [[unlikely]] {
      Item evaluated = item;  // lets `item` stay in registers
      // On any status but ok, fmt_pos has not moved yet, so a paused item is decoded again at the
      // next call.
      if (Status s = evaluate(format, unit, list.outlook(), evaluated)) return s;
      item = evaluated;
    }
    format.fmt_pos = position + item.size;
    if (is_data_edit(item.code)) return stop_at_data_edit(format, item);

    switch (item.code) {
      case FOR_FMT_END:
        // The walk resumes at the top level. At any other depth, a group met after reversion would
        // not record itself as the new reversion point.
        format.depth = 0;
        format.fmt_pos = format.reversion;
        [[fallthrough]];
      case FOR_FMT_Q:
      case FOR_FMT_DOLLAR:
      case FOR_FMT_COLON: stop_at(format, item.code); return ok;
      case FOR_FMT_SLASH: stop_at(format, item.code, 0, item.repeat); return ok;
      // 5X becomes TR with w 5 and a repeat of 1, so the caller needs no case for X.
      case FOR_FMT_X: stop_at(format, FOR_FMT_TR, item.repeat); return ok;
      case FOR_FMT_STRING:
        // Points into the format itself, without a copy; read_into_string may write through it.
        format.literal_text = position + sizeof(for_fmt_string_item);
        [[fallthrough]];
      case FOR_FMT_T:
      case FOR_FMT_TL:
      case FOR_FMT_TR: stop_at(format, item.code, item.w); return ok;
      default:
        if (Status s = perform_control(format, item)) return s;
    }
  }
}

Status check_reversion_point(const FormatWalk& format, const lub& unit, const DataList& list) {
  // The mark was last cleared at an outermost or unlimited group. I5,(1X) therefore fails here
  // although I5 edits a value: reversion would repeat only the group.
  if (format.data_met) return ok;
  if (unit.options.std_style && is_empty(format)) {
    // For an empty format under std_style, a status other than ok from the list takes the place of
    // the error.
    if (Status s = list.outlook_past_empty_items()) return s;
  }
  return msg::no_data_edit_descriptor;
}

}  // namespace tavrun
