// Finalization of an object of derived type, as its type record directs.
#include "tavrun/finalize.h"

#include <utility>

#include "core/bytes.h"
#include "intrinsics/array_walk.h"

namespace tavrun {
namespace {

// The entries lie one after another from a fixed offset in the record and are indexed by rank,
// with rank 0 for a scalar. The rank is not checked, so the record must have an entry for it.
for_final_entry entry_for_rank(const for_final_info& info, int64_t rank) {
  const char* entries = reinterpret_cast<const char*>(&info) + FOR_FINAL_ENTRIES_OFFSET;
  return load<for_final_entry>(entries + rank * sizeof(for_final_entry));
}

void call_final_procedure(void (*procedure)(void*), for_final_info& info,
                          for_array_descriptor& shape, void* address) {
  // An elemental procedure is called once for each element of an array. A scalar falls through to
  // the branches below, which make a single call.
  if (shape.rank > 0 && (info.flags & FOR_FINAL_ELEMENTAL)) {
    for_each_element(shape, address, procedure);
  } else if (!(info.flags & FOR_FINAL_TAKES_DESCRIPTOR)) {
    procedure(address);
  } else if (info.flags & FOR_FINAL_OBJECT_IS_DESCRIPTOR) {
    procedure(&shape);
  } else {
    // The procedure may itself finalize another object of the type, through the same record.
    void* former = std::exchange(info.base, address);
    procedure(&info);
    // The record serves as the descriptor during the call, so its base is put back afterwards. A
    // nested finalization through the same record likewise leaves the outer call's base as it
    // found it.
    info.base = former;
  }
}

void finalize_component(const for_final_component& component, char* element) {
  void* storage = element + component.offset;
  switch (component.kind) {
    case FOR_FINAL_SELF_DESCRIBED:
      // The component begins with its own record, whose first word is read as the object's
      // address.
      return for_finalize(static_cast<for_final_info*>(storage), load<void*>(storage));
    case FOR_FINAL_EMBEDDED: return for_finalize(component.info, storage);
    case FOR_FINAL_INDIRECT: {
      // A descriptor lies in the element itself, so its address is passed on. Otherwise the
      // element holds a pointer, which is read first; if it is null, for_finalize returns at once
      // for a scalar.
      const bool holds_descriptor = component.info->flags & FOR_FINAL_OBJECT_IS_DESCRIPTOR;
      return for_finalize(component.info, holds_descriptor ? storage : load<void*>(storage));
    }
  }
}

void finalize_components(const for_final_component* components, int32_t count,
                         const for_array_descriptor& shape, void* address) {
  for_each_element(shape, address, [=](char* element) {
    for (int32_t i = 0; i < count; ++i) finalize_component(components[i], element);
  });
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

// The object's own procedure runs first, while its components are still intact; then the
// components are finalized and last the parent. Components come back here recursively, each with
// its own record.
void for_finalize(for_final_info* info, void* object) {
  const bool is_descriptor = info->flags & FOR_FINAL_OBJECT_IS_DESCRIPTOR;
  // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): only a scalar's address may be null.
  for_array_descriptor& shape = is_descriptor ? *static_cast<for_array_descriptor*>(object) : *info;
  void* address = is_descriptor ? shape.base : object;
  if (!(shape.flags & FOR_ARRAY_DEFINED) || (shape.rank == 0 && !address)) return;

  const auto [procedure, parent, components] = entry_for_rank(*info, shape.rank);
  if (procedure) call_final_procedure(procedure, *info, shape, address);
  if (components) finalize_components(components->component, components->count, shape, address);
  // The parent part is walked as a list of one component, for every element of the object.
  if (parent) finalize_components(parent->component, 1, shape, address);
}
