/* Finalization of objects of derived type. */
#ifndef TAVRUN_FINALIZE_H
#define TAVRUN_FINALIZE_H

#include "tavrun/array_descriptor.h"

/* What the compiler records about a finalizable type. It begins like an array descriptor, and
 * stands for the descriptor of an object that comes without one: `rank` and `dim` then give the
 * object's shape. The for_final_entry for objects of rank r is the r-th of an array that starts
 * FOR_FINAL_ENTRIES_OFFSET bytes into the record. */
typedef for_array_descriptor for_final_info;

enum { FOR_FINAL_ENTRIES_OFFSET = 10 * 8 };

/* Bits of for_final_info.flags, beside FOR_ARRAY_DEFINED: there is something to finalize. */
enum {
  FOR_FINAL_ELEMENTAL = 0x8,            /* the FINAL procedure is called for each element */
  FOR_FINAL_TAKES_DESCRIPTOR = 0x10,    /* it takes a descriptor instead of an address */
  FOR_FINAL_OBJECT_IS_DESCRIPTOR = 0x20 /* for_finalize is given a descriptor */
};

/* Values of for_final_component.kind. A component of any other kind is skipped. */
enum {
  FOR_FINAL_SELF_DESCRIBED = 0, /* its storage is a for_final_info whose `base` is the object */
  FOR_FINAL_EMBEDDED = 1,       /* held in the element itself */
  FOR_FINAL_INDIRECT = 2        /* allocatable or pointer: an address or a descriptor is held */
};

typedef struct for_final_component {
  int32_t kind;
  int64_t offset;       /* in bytes from the start of an element */
  for_final_info* info; /* of the component's type; not read for FOR_FINAL_SELF_DESCRIBED */
} for_final_component;

typedef struct for_final_component_list {
  int32_t count;
  for_final_component component[];
} for_final_component_list;

/* Each of the three may be null. */
typedef struct for_final_entry {
  void (*procedure)(void* object);
  const for_final_component_list* parent; /* exactly one component; its count is not read */
  const for_final_component_list* components;
} for_final_entry;

static_assert(sizeof(for_final_component) == 3 * 8, "a component is three words");
static_assert(offsetof(for_final_component_list, component) == 8, "the count takes a whole word");
static_assert(sizeof(for_final_entry) == 3 * 8, "an entry is three words");

TAVRUN_BEGIN_API

/* Calls the FINAL procedure, then finalizes the components of every element, then the parent part
 * of every element. Does nothing for an undefined array or a null scalar. While `info` serves as
 * the procedure's descriptor its `base` is overwritten, so threads cannot share it in that use. */
void for_finalize(for_final_info* info, void* object);

TAVRUN_END_API

#endif /* TAVRUN_FINALIZE_H */
