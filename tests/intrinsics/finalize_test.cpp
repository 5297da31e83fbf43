// Finalization. The type records are laid out word by word, as compiled code lays them out.
#include "tavrun/finalize.h"

#include <gmock/gmock.h>

#include "support/array_descriptor.h"

namespace {

using support::ArrayDescriptor;
using support::Dimension;
using testing::ElementsAre;
using Words = std::vector<int64_t>;

int64_t word(auto* address) { return reinterpret_cast<intptr_t>(address); }

std::vector<std::pair<char, int64_t>> calls;

// The letter is a template argument, not a captured value, because the record holds a plain
// function address. Each letter thus has a procedure of its own that logs itself with its
// argument.
template <char name>
void final_procedure(void* argument) {
  calls.emplace_back(name, word(argument));
}

auto call(char name, const void* argument) { return std::pair(name, word(argument)); }

// A type record with an entry for one rank, that of `dims`.
struct Type {
  // The addresses given out by info() point into this vector, so a Type must outlive the records
  // that refer to it, and the vector must not grow.
  Words words;

  // The record begins as a descriptor without a base. Procedure, parent and components follow its
  // dimensions, so with one dimension they are words 13, 14 and 15. The lists are kept as
  // addresses and belong to the caller.
  Type(void (*procedure)(void*), int64_t flags = 0, const std::vector<Dimension>& dims = {},
       const Words* components = nullptr, const Words* parent = nullptr)
      : words(ArrayDescriptor(nullptr, 0, dims, FOR_ARRAY_DEFINED | flags).words()) {
    words.resize(10 + 3 * dims.size());
    words.push_back(word(procedure));
    words.push_back(parent ? word(parent->data()) : 0);
    words.push_back(components ? word(components->data()) : 0);
  }

  for_final_info* info() { return reinterpret_cast<for_final_info*>(words.data()); }
};

TEST(Finalize, AnUndefinedObjectIsLeftAlone) {
  char object = 0;
  Type scalar(final_procedure<'F'>);
  for_finalize(scalar.info(), nullptr);
  // The constructor sets FOR_ARRAY_DEFINED; clearing the flags takes it away. In the last case the
  // type is defined but the flags of the object's own descriptor are 0.
  scalar.info()->flags = 0;
  for_finalize(scalar.info(), &object);
  Type array(final_procedure<'F'>, FOR_FINAL_OBJECT_IS_DESCRIPTOR, {{1, 1}});
  for_finalize(array.info(), ArrayDescriptor(&object, 1, {{1, 1}}, 0));
  EXPECT_THAT(calls, ElementsAre());
}

TEST(Finalize, TheFlagsChooseWhatTheProcedureIsGiven) {
  char a[32];
  // From a + 3 the first dimension steps back by 3 and the second forward by 7, so the elements
  // lie at 3, 0, 10, 7, 17 and 14. The 5 has no part in the addresses.
  ArrayDescriptor array(a + 3, 2, {{2, -3, 5}, {3, 7}});
  for (int flags : {0, +FOR_FINAL_TAKES_DESCRIPTOR, +FOR_FINAL_ELEMENTAL}) {
    Type type(final_procedure<'F'>, flags | FOR_FINAL_OBJECT_IS_DESCRIPTOR, {{}, {}});
    // The procedure word still lies behind two dimensions, so it is found only if the rank comes
    // from the object's descriptor.
    type.info()->rank = 0;
    for_finalize(type.info(), array);
  }
  EXPECT_THAT(calls, ElementsAre(call('F', a + 3), call('F', array),  //
                                 call('F', a + 3), call('F', a), call('F', a + 10),
                                 call('F', a + 7), call('F', a + 17), call('F', a + 14)));
}

TEST(Finalize, TheRecordStandsInForTheDescriptorDuringTheCall) {
  char object = 0;
  Type type(
      [](void* array) { final_procedure<'F'>(static_cast<for_array_descriptor*>(array)->base); },
      FOR_FINAL_TAKES_DESCRIPTOR | FOR_FINAL_ELEMENTAL);
  // Word 0 is the base. It holds the object's address during the call, as the lambda reads it
  // there, and must hold 42 again afterwards. With both flags set there is one call, with the
  // descriptor.
  type.words[0] = 42;
  for_finalize(type.info(), &object);
  EXPECT_THAT(calls, ElementsAre(call('F', &object)));
  EXPECT_EQ(type.words[0], 42);
}

TEST(Finalize, TheProcedureComesFirstThenAllComponentsThenAllParents) {
  char a[20];
  Type x(final_procedure<'x'>), y(final_procedure<'y'>), base(final_procedure<'P'>);
  // After the count come entries of kind, offset and record. Kind 1 lies in place at its offset,
  // so `x` is at 4 and `y` at 2 of each element; the entry of kind 3 leads to no call.
  const Words components = {3, 1, 4, word(x.info()), 3, 0, 0, 1, 2, word(y.info())};
  const Words parent = {0, 1, 1, word(base.info())};
  Type type(final_procedure<'F'>, FOR_FINAL_ELEMENTAL, {{2, 10}}, &components, &parent);
  for_finalize(type.info(), a);
  EXPECT_THAT(calls, ElementsAre(call('F', a), call('F', a + 10), call('x', a + 4),
                                 call('y', a + 2), call('x', a + 14), call('y', a + 12),
                                 call('P', a + 1), call('P', a + 11)));

  calls.clear();
  // An extent of 0 leaves no elements, so no component or parent is finalized, but a procedure
  // that is not elemental is still called once for the array.
  Type empty(final_procedure<'F'>, 0, {{2, 10}, {0, 20}}, &components, &parent);
  for_finalize(empty.info(), a);
  EXPECT_THAT(calls, ElementsAre(call('F', a)));
}

TEST(Finalize, ComponentsAreFollowedThroughAddressesDescriptorsAndRecords) {
  char target[3];
  Type pointer(final_procedure<'p'>), own(final_procedure<'o'>);
  Type allocatable(final_procedure<'a'>, FOR_FINAL_OBJECT_IS_DESCRIPTOR, {{}});
  // The base has to be set before the words are copied into the object below, since the copy is
  // the record that gets followed.
  own.info()->base = target + 2;
  // Word 0 is a null address, word 1 the address of `target`, and from word 2 on there is a
  // descriptor. That makes 11 words, so the embedded record starts at byte 88.
  Words object = {0, word(target), word(target + 1), 1, 0, FOR_ARRAY_DEFINED, 1, 0, 1, 1, 1};
  const int64_t own_offset = 8 * object.size();
  object.insert(object.end(), own.words.begin(), own.words.end());
  // Kind 2 follows the address stored at the offset, or takes the descriptor there if the record's
  // flags say so. Kind 0 uses the record inside the object, whose own base names the target, and
  // needs no record in the list.
  const Words components = {4,                                        //
                            2, 0,          word(pointer.info()),      // null
                            2, 8,          word(pointer.info()),      //
                            2, 16,         word(allocatable.info()),  //
                            0, own_offset, 0};
  // The null procedure means no call for the object itself, yet its components are still visited.
  for_finalize(Type(nullptr, 0, {}, &components).info(), object.data());
  EXPECT_THAT(calls, ElementsAre(call('p', target), call('a', target + 1), call('o', target + 2)));
}

}  // namespace
