/* The intrinsic module ISO_C_BINDING. A C_PTR or C_FUNPTR is one machine address. */
#ifndef TAVRUN_ISO_C_BINDING_H
#define TAVRUN_ISO_C_BINDING_H

#include "tavrun/array_descriptor.h"

TAVRUN_BEGIN_API

/* The module's initialization, which has nothing to do. */
void iso_c_binding_initialize(void) __asm__("iso_c_binding._");

extern void* const iso_c_binding_mp_c_null_ptr_;
extern void* const iso_c_binding_mp_c_null_funptr_;

/* C_ASSOCIATED: -1 when *p1 is not null and, unless p2 is absent (null), equals *p2; else 0. */
int32_t iso_c_binding_mp_c_associated_ptr_(void* const* p1, void* const* p2);
int32_t iso_c_binding_mp_c_associated_funptr_(void* const* p1, void* const* p2);

/* C_F_POINTER for a scalar, and C_F_PROCPOINTER. */
void iso_c_binding_mp_c_f_pointer_scalar_(void* const* cptr, void** fptr);
void iso_c_binding_mp_c_f_procpointer_private_(void* const* cptr, void** fptr);

/* C_LOC and C_FUNLOC: store `x` in *result and return `result`. */
void** iso_c_binding_mp_c_loc_private_(void** result, void* x);
void** iso_c_binding_mp_c_funloc_private_(void** result, void* x);

/* C_F_POINTER for an array, by the size of SHAPE's integers. The caller has set the rank and the
 * element length of `fptr`; these set its base, flags and dimensions. SHAPE is not checked. */
void c_f_pointer_set_desc1(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape);
void c_f_pointer_set_desc2(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape);
void c_f_pointer_set_desc4(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape);
void c_f_pointer_set_desc8(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape);

/* Entries of the coarray support. Both return 0 and read no argument. */
int32_t for_lt_eq(void);
int32_t for_lt_ne(void);

TAVRUN_END_API

#endif /* TAVRUN_ISO_C_BINDING_H */
