// Namelist input from internal files and external units, and output of what it has left in the
// group. The group is G, with A to D of any type and shape, a structure P and an array Q of them.
#include <algorithm>

#include "harness.h"
#include "support/namelist.h"

namespace fuzz {
namespace {

struct Inner {
  float x;
  int32_t v[2];
};

struct Outer {
  int32_t i;
  char s[2][4];
  Inner r[2];
};

Members components_of(Outer& first) {
  const Members inner = Members().add("X", first.r->x).add("V", section(first.r->v, {{0, 1, 1}}));
  const Item strings(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_ARRAY, {1, slot(first.s), 4, 1, 2, 4});
  return Members().add("I", first.i).add("S", strings).add("R", structures(first.r, 2), inner);
}

Members any_members(Input& input, Variables& variables) {
  constexpr size_t q_size = 3;
  Members members;
  for (const char* name : {"A", "B", "C", "D"}) members.add(name, variables.any(input));
  auto* p = reinterpret_cast<Outer*>(variables.allocate(sizeof(Outer)));
  auto* q = reinterpret_cast<Outer*>(variables.allocate(q_size * sizeof(Outer)));
  members.add("P", structure(*p), components_of(*p));
  return members.add("Q", structures(q, q_size), components_of(*q));
}

}  // namespace

void run(Input& input) {
  const for_io_stmt_flags flags = any_flags(input);
  const bool internal = input.one_in(2);
  const std::string text = input.take_rest();
  constexpr int most_listings = 2;  // each prints the whole group, which is slow
  if (std::ranges::count(text, '?') > most_listings) return;
  Variables variables(text);
  const Members members = any_members(input, variables);

  if (internal) {
    const Items items = group("G", members, Items(variables.internal_file(input, text)));
    Statement statement = any_statement(input, variables, FOR_UNIT_INTERNAL, flags);
    ended(statement, statement.run_internal(for_read_int_nml, items));
    if (input.one_in(8)) ended(statement, statement.run_internal(for_write_int_nml, items));
    return;
  }

  Keys keys = any_text_file(input);
  maybe_add(input, keys, FOR_KEY_ACCESS, {"SEQUENTIAL", "STREAM"});
  Connection file(text, keys, flags);
  if (!file) return;
  for (size_t statements = 1 + input.below(3); statements > 0; --statements) {
    const bool writes = input.one_in(8);
    if (writes) file.allow_changes();
    Statement statement = any_statement(input, variables, unit, flags);
    ended(statement,
          statement.run(writes ? for_write_seq_nml : for_read_seq_nml, group("G", members)));
  }
}

}  // namespace fuzz
