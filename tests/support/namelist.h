// Builds the list of a namelist group from C++ values.
//
//   struct Point { int32_t i; char s[4]; } p[3];
//   Members run = Members().add("n", n).add("p", structures(p, 3),
//                                           Members().add("i", p->i).add("s", characters(p->s)));
//   Statement{10}.run(for_read_seq_nml, group("run", run));
#pragma once

#include <string_view>
#include <vector>

#include "support/fortran.h"
#include "tavrun/namelist.h"

namespace fortran {

template <size_t length>
Item characters(const char (&variable)[length]) {
  return std::string_view(variable, length);
}

// The storage of a scalar of a derived type.
template <typename T>
Item structure(const T& variable) {
  return {FOR_TYPE_CHARACTER, FOR_PASS_SIZED_BLOCK, {sizeof(T), slot(&variable), sizeof(T)}};
}

// The storage of an array of a derived type that starts at `first`.
template <typename T>
Item structures(const T* first, std::initializer_list<Bounds> dimensions) {
  const Item item(FOR_TYPE_CHARACTER, FOR_PASS_SIZED_ARRAY,
                  {dimensions.size(), slot(first), sizeof(T)});
  return with_dimensions<T>(item, dimensions);
}

template <typename T>
Item structures(const T* first, int64_t count) {
  return structures(first, {{1, count, 1}});
}

// The variables of a group, or the components of a derived type. Names must outlive the call.
struct Members {
  Members& add(std::string_view name, const Item& storage) {
    items.insert(items.end(), {name, storage});
    return *this;
  }

  // `components` are those of the first structure.
  Members& add(std::string_view name, const Item& storage, const Members& components) {
    add(name, storage);
    items.push_back({FOR_NML_COMPONENTS_BEGIN, 0, {0, components.items.size() + 2}});
    items.insert(items.end(), components.items.begin(), components.items.end());
    items.push_back({FOR_NML_COMPONENTS_END, 0, {}});
    return *this;
  }

  std::vector<Item> items;
};

// `front` holds the internal file, if the statement has one.
inline Items group(std::string_view name, const Members& variables, Items front = Items()) {
  front.add(name);
  for (const Item& item : variables.items) front.add(item);
  return front;
}

}  // namespace fortran
