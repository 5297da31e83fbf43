// Makes the calls that a compiler would, from C++ values. Tests, benchmarks and fuzzers share it.
//
//   open_unit(10, {{FOR_KEY_FILE, "a.dat"}, {FOR_KEY_FORM, "UNFORMATTED"}});
//   Statement{10}.run(for_write_seq, Items(1, 2.5, "text"));
//   Statement{10}.with({{FOR_KEY_POS, 5}}).run(for_read_seq, Items(n, x, name));
#pragma once

#include <complex>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tavrun/connection.h"

namespace fortran {

// IOSTAT=: the program takes every condition.
inline constexpr for_io_stmt_flags iostat =
    FOR_IO_TAKES_ERRORS | FOR_IO_TAKES_END | FOR_IO_TAKES_EOR;

// A LOGICAL of the given width.
template <typename Bits = int32_t>
struct Logical {
  Bits bits = 0;
  bool operator==(const Logical&) const = default;
};
inline constexpr Logical<> true_value{-1}, false_value{0};

struct Complex16 {
  __float128 re, im;
};

// The for_data_type of a C++ type; 0 when it has none.
template <typename T>
inline constexpr uint8_t type_of = 0;
#define TAVRUN_TYPE_OF(type, code) \
  template <>                      \
  inline constexpr uint8_t type_of<type> = code
TAVRUN_TYPE_OF(int8_t, FOR_TYPE_INTEGER1);
TAVRUN_TYPE_OF(uint8_t, FOR_TYPE_UNSIGNED1);
TAVRUN_TYPE_OF(int16_t, FOR_TYPE_INTEGER2);
TAVRUN_TYPE_OF(uint16_t, FOR_TYPE_UNSIGNED2);
TAVRUN_TYPE_OF(int32_t, FOR_TYPE_INTEGER4);
TAVRUN_TYPE_OF(uint32_t, FOR_TYPE_UNSIGNED4);
TAVRUN_TYPE_OF(int64_t, FOR_TYPE_INTEGER8);
TAVRUN_TYPE_OF(uint64_t, FOR_TYPE_UNSIGNED8);
TAVRUN_TYPE_OF(Logical<int8_t>, FOR_TYPE_LOGICAL1);
TAVRUN_TYPE_OF(Logical<int16_t>, FOR_TYPE_LOGICAL2);
TAVRUN_TYPE_OF(Logical<int32_t>, FOR_TYPE_LOGICAL4);
TAVRUN_TYPE_OF(Logical<int64_t>, FOR_TYPE_LOGICAL8);
TAVRUN_TYPE_OF(float, FOR_TYPE_REAL4);
TAVRUN_TYPE_OF(double, FOR_TYPE_REAL8);
TAVRUN_TYPE_OF(__float128, FOR_TYPE_REAL16);
TAVRUN_TYPE_OF(std::complex<float>, FOR_TYPE_COMPLEX4);
TAVRUN_TYPE_OF(std::complex<double>, FOR_TYPE_COMPLEX8);
TAVRUN_TYPE_OF(Complex16, FOR_TYPE_COMPLEX16);
#undef TAVRUN_TYPE_OF

template <typename T>
concept Scalar = type_of<std::remove_cvref_t<T>>
!= 0;

inline uint64_t slot(const void* address) { return reinterpret_cast<uintptr_t>(address); }

// One descriptor with its slots. A variable goes by address and must outlive the call; a constant
// goes by value; a std::vector is a whole array.
struct Item {
  Item(int type, int kind, std::vector<uint64_t> its_slots)
      : desc{uint8_t(type), uint8_t(kind)}, slots(std::move(its_slots)) {}

  template <Scalar T>
  Item(T& variable) : Item(type_of<std::remove_const_t<T>>, FOR_PASS_ADDRESS, {slot(&variable)}) {}

  template <Scalar T>
  Item(const T&& value)
      : Item(type_of<T>, FOR_PASS_VALUE, std::vector<uint64_t>((sizeof(T) + 7) / 8)) {
    if constexpr (std::is_integral_v<T>) {
      slots[0] = uint64_t(value);
    } else {
      std::memcpy(slots.data(), &value, sizeof value);
    }
  }

  template <Scalar T>
  Item(const std::vector<T>& array)
      : Item(type_of<T>, FOR_PASS_ARRAY, {1, slot(array.data()), 1, array.size(), sizeof(T)}) {}

  Item(std::string_view text)
      : Item(FOR_TYPE_CHARACTER, FOR_PASS_STRING, {text.size(), slot(text.data())}) {}
  Item(const char* text) : Item(std::string_view(text)) {}
  Item(const std::string& variable) : Item(std::string_view(variable)) {}

  for_item_desc desc;
  std::vector<uint64_t> slots;
};

struct Bounds {
  int64_t lower, upper, stride;  // the stride counts elements
};

template <typename T>
Item with_dimensions(Item item, std::initializer_list<Bounds> dimensions) {
  for (const Bounds& d : dimensions) {
    item.slots.insert(item.slots.end(),
                      {uint64_t(d.lower), uint64_t(d.upper), d.stride * sizeof(T)});
  }
  return item;
}

// An array section that starts at `first`.
template <Scalar T>
Item section(const T* first, std::initializer_list<Bounds> dimensions) {
  const Item item(type_of<T>, FOR_PASS_ARRAY, {dimensions.size(), slot(first)});
  return with_dimensions<T>(item, dimensions);
}

// Adjacent values, passed as a length and an address.
template <Scalar T>
Item block(const std::vector<T>& values) {
  return {type_of<T>, FOR_PASS_BLOCK, {values.size() * sizeof(T), slot(values.data())}};
}

// A CHARACTER(length) array that fills `storage`.
inline Item character_array(const std::string& storage, size_t length) {
  return {FOR_TYPE_CHARACTER,
          FOR_PASS_SIZED_ARRAY,
          {1, slot(storage.data()), length, 1, length ? storage.size() / length : 0, length}};
}

// The data list of one call.
struct Items {
  template <typename... Values>
  requires(std::is_constructible_v<Item, Values>&&...) explicit Items(Values&&... values) {
    (add(Item(std::forward<Values>(values))), ...);
  }

  Items& add(const Item& item) {
    descs.insert(descs.end() - 1, item.desc);
    slots.insert(slots.end(), item.slots.begin(), item.slots.end());
    return *this;
  }

  // The list goes on in an _xmit call.
  Items& more() {
    descs.back().type = FOR_TYPE_MORE_ITEMS;
    return *this;
  }

  std::vector<for_item_desc> descs = {{FOR_TYPE_END_OF_LIST, 0}};
  std::vector<uint64_t> slots;
};

struct Key {
  template <typename Value>
  Key(int its_code, Value&& value) : code(uint8_t(its_code)), item(std::forward<Value>(value)) {
    if (code == FOR_KEY_POS && item.desc.kind == FOR_PASS_VALUE) item.desc.type = FOR_TYPE_INTEGER8;
  }

  uint8_t code;
  Item item;
};

// A keyed list of specifiers.
struct Keys {
  Keys() = default;
  Keys(std::initializer_list<Key> keys) {
    for (const Key& key : keys) add(key);
  }

  Keys& add(const Key& key) {
    descs.insert(descs.end() - 1, {key.item.desc, key.code, 0});
    slots.insert(slots.end(), key.item.slots.begin(), key.item.slots.end());
    return *this;
  }

  std::vector<for_key_desc> descs = {{{FOR_TYPE_END_OF_LIST, 0}, 0, 0}};
  std::vector<uint64_t> slots;
};

// One I/O statement. `extra` is what an entry takes behind its lists: a record number, a format.
struct Statement {
  int32_t unit = FOR_UNIT_INTERNAL;
  for_io_stmt_flags flags = iostat;
  Keys keywords = {};
  for_io_stmt_block block = {};

  // Gives the statement an extended keyword list.
  Statement& with(const Keys& keys) {
    keywords = keys;
    flags |= FOR_IO_HIGH_BITS | FOR_IO_EXTENDED_KEYWORDS;
    return *this;
  }

  template <typename Entry, typename... Extra>
  int32_t run(Entry entry, const Items& items, Extra... extra) {
    return position(entry, items.descs.data(), items.slots.data(), extra...);
  }

  // The first item is the internal file.
  template <typename Entry, typename... Extra>
  int32_t run_internal(Entry entry, const Items& items, Extra... extra) {
    return entry(&block, flags, items.descs.data(), items.slots.data(), extra...,
                 keywords.descs.data(), keywords.slots.data());
  }

  template <typename Entry>
  int32_t xmit(Entry entry, const Items& items) {
    return entry(&block, items.descs.data(), items.slots.data());
  }

  // A statement without a data list.
  template <typename Entry, typename... Extra>
  int32_t position(Entry entry, Extra... extra) {
    return entry(&block, unit, flags, extra..., keywords.descs.data(), keywords.slots.data());
  }
};

template <typename Entry>
int32_t keyed_statement(Entry entry, int32_t unit, const Keys& keys, for_io_stmt_flags flags) {
  for_io_stmt_block block = {};
  return entry(&block, unit, flags, keys.descs.data(), keys.slots.data());
}

inline int32_t open_unit(int32_t unit, const Keys& keys, for_io_stmt_flags flags = iostat) {
  return keyed_statement(for_open, unit, keys, flags);
}

inline int32_t close_unit(int32_t unit, const Keys& keys = {}, for_io_stmt_flags flags = iostat) {
  return keyed_statement(for_close, unit, keys, flags);
}

inline int32_t inquire(int32_t unit, const Keys& keys, for_io_stmt_flags flags = iostat) {
  return keyed_statement(for_inquire, unit, keys, flags);
}

}  // namespace fortran
