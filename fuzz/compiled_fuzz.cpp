// Formats as generated code passes them: full and short items, strings and variable format
// expressions, in both directions, on internal files and external units. The second line of an
// input chooses the items; the rest is the text to read, or the bytes of the values to write.
//
// Generated code never passes an unknown code, a missing FOR_FMT_END or an expression that is not
// INTEGER(4); the items made here are bound by the same rules, and by nothing else.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "formatted.h"
#include "tavrun/format.h"

namespace fuzz {
namespace {

constexpr size_t most_bytes = 4000;

// Where a for_vfe_ref finds its value: the first entries by address, the last pair by routine.
constexpr size_t addressed_values = 4, routine_entry = addressed_values;

struct Expressions {
  int32_t values[addressed_values];
  uint64_t table[addressed_values + 2];
};

// The routine answers the addressed values in turn, as a function of the program's state would.
Expressions* expressions;
size_t routine_calls;
int32_t next_value() { return expressions->values[routine_calls++ % addressed_values]; }

struct Compiled {
  Input& choices;
  const Expressions& expressions;
  std::string bytes = {};
  Demand demand = {};

  template <typename T>
  void append(const T& record) {
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }

  // The largest value that an expression of the item can take.
  int32_t largest_value() const { return *std::ranges::max_element(expressions.values); }

  void count(for_fmt_code code, double repeat, double w) {
    constexpr double record_weight = 100;  // a slash may write a record of fixed length
    repeat = std::max(repeat, 1.0);
    constexpr double unlimited_passes = 20;  // each takes an item from a list of limited length
    if (code == FOR_FMT_GROUP_BEGIN) {
      demand.passes *= repeat == FOR_FMT_UNLIMITED_REPEAT ? unlimited_passes : repeat;
    }
    if (code == FOR_FMT_SLASH) demand.columns += repeat * record_weight;
    demand.columns += repeat * std::max(w, 1.0);
  }

  // Only a repeat may be wide: one wide field is a known cost of its own.
  int32_t any_number(bool wide) {
    constexpr int32_t numbers[] = {1, 2, 0, 3, 5, 8, 12, 20, 40, 100, 255, 256, 2000, 32767};
    if (wide && choices.one_in(16)) return choices.one_of({65536, FOR_FMT_UNLIMITED_REPEAT, -1});
    return choices.one_of(numbers);
  }

  void add_full() {
    constexpr for_fmt_code codes[] = {
        FOR_FMT_A,    FOR_FMT_I_W,   FOR_FMT_F_WD,   FOR_FMT_GROUP_BEGIN, FOR_FMT_GROUP_END,
        FOR_FMT_X,    FOR_FMT_SLASH, FOR_FMT_E_WDE,  FOR_FMT_G_WDE,       FOR_FMT_T,
        FOR_FMT_TL,   FOR_FMT_TR,    FOR_FMT_P,      FOR_FMT_COLON,       FOR_FMT_DOLLAR,
        FOR_FMT_Q,    FOR_FMT_BN,    FOR_FMT_BZ,     FOR_FMT_SP,          FOR_FMT_SS,
        FOR_FMT_S,    FOR_FMT_D,     FOR_FMT_E,      FOR_FMT_F,           FOR_FMT_G,
        FOR_FMT_I,    FOR_FMT_L,     FOR_FMT_O,      FOR_FMT_Z,           FOR_FMT_A_W,
        FOR_FMT_D_WD, FOR_FMT_E_WD,  FOR_FMT_G_WD,   FOR_FMT_I_WM,        FOR_FMT_L_W,
        FOR_FMT_O_W,  FOR_FMT_O_WM,  FOR_FMT_Z_W,    FOR_FMT_Z_WM,        FOR_FMT_B,
        FOR_FMT_B_W,  FOR_FMT_B_WM,  FOR_FMT_EN,     FOR_FMT_EN_WD,       FOR_FMT_EN_WDE,
        FOR_FMT_ES,   FOR_FMT_ES_WD, FOR_FMT_ES_WDE, FOR_FMT_RU,          FOR_FMT_RD,
        FOR_FMT_RZ,   FOR_FMT_RN,    FOR_FMT_RC,     FOR_FMT_RP,          FOR_FMT_DC,
        FOR_FMT_DP,   FOR_FMT_NONE,  FOR_FMT_BEGIN,  FOR_FMT_END};
    for_compiled_fmt_item item = {choices.one_of(codes), 0, 0, 0, any_number(true),
                                  any_number(false)};
    item.d = uint8_t(any_number(false));
    item.e = uint8_t(choices.one_of({0, 2, 3, 1, 4}));
    if (choices.one_in(4)) item.vfe_flags = uint8_t(choices.below(16));
    append(item);
    const int32_t largest = largest_value();
    count(item.code, item.vfe_flags & FOR_VFE_REPEAT ? largest : item.repeat,
          item.vfe_flags & FOR_VFE_W ? largest : item.w);
    if (item.vfe_flags == 0) return;
    for (size_t i = 0; i < 4; ++i) {
      const bool by_routine = choices.one_in(3);
      append(for_vfe_ref{uint16_t(by_routine ? routine_entry : choices.below(addressed_values)),
                         uint8_t(by_routine ? FOR_VFE_BY_ROUTINE : FOR_VFE_BY_ADDRESS),
                         FOR_TYPE_INTEGER4});
    }
  }

  void add_short() {
    const auto code =
        for_fmt_code(FOR_FMT_SHORT_NONE + choices.below(FOR_FMT_SHORT_DP - FOR_FMT_SHORT_NONE + 1));
    for_fmt_short_item item = {code, uint8_t(any_number(false)), {}};
    item.field = {uint8_t(any_number(false)), uint8_t(any_number(false))};
    if (choices.one_in(8)) item.number = uint16_t(any_number(false) * 2 + choices.below(2));
    append(item);
    count(FOR_FMT_GROUP_BEGIN, code == FOR_FMT_SHORT_GROUP_BEGIN ? item.number : 1, 1);
    count(FOR_FMT_SLASH, code == FOR_FMT_SHORT_SLASH ? item.number : 0, 1);
    count(FOR_FMT_A, item.repeat, std::max<double>(item.number, item.field.w));
  }

  void add_string() {
    const auto length = uint16_t(choices.one_of({1, 0, 3, 4, 5, 300}));
    append(for_fmt_string_item{FOR_FMT_STRING, 0, length});
    for (size_t i = 0; i < length; ++i) bytes += char(' ' + choices.below(95));
    bytes.append(-length % sizeof(for_fmt_string_item), '?');
    count(FOR_FMT_A, 1, length);
  }
};

}  // namespace

void run(Input& input) {
  const for_io_stmt_flags flags = any_flags(input);
  const bool writes = input.one_in(2);
  const std::string_view access = input.one_of({"", "SEQUENTIAL", "STREAM", "DIRECT", ""});
  Expressions values = {};
  for (int32_t& value : values.values) {
    value = input.one_of({1, 2, 0, -1, 5, 3, 12, 255, 256, 32767, 32768, -9});
  }
  for (size_t i = 0; i < addressed_values; ++i) values.table[i] = slot(&values.values[i]);
  values.table[routine_entry + 1] = reinterpret_cast<uintptr_t>(&next_value);
  expressions = &values;
  routine_calls = 0;

  const std::string_view line = input.take_line();
  Input choices(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  Compiled format = {choices, values};
  format.append(for_compiled_fmt_item{FOR_FMT_BEGIN, 0, 0, 0, 0, 0});
  while (choices.has_choices() && format.bytes.size() < most_bytes) {
    switch (choices.below(4)) {
      case 0:
      case 1: format.add_short(); break;
      case 2: format.add_full(); break;
      case 3: format.add_string(); break;
    }
  }
  format.append(for_compiled_fmt_item{FOR_FMT_END, 0, 0, 0, 0, 0});

  const std::string data = input.take_rest();
  Variables variables(data);
  // A READ stores the input of its strings in the items, so they are the program's own storage.
  char* items = variables.allocate(format.bytes.size());
  std::memcpy(items, format.bytes.data(), format.bytes.size());
  FormattedCase c = {input, flags, writes, variables, items, data, values.table};
  run_formatted(c, access, format.demand);
}

}  // namespace fuzz
