// The intrinsic module ISO_C_BINDING.
#include "tavrun/iso_c_binding.h"

#include "core/bytes.h"
#include "intrinsics/arguments.h"

namespace tavrun {
namespace {

// Moves addresses between C pointers and Fortran pointers. Scalar and procedure pointers are bare
// addresses and are simply copied, while an array pointer needs its descriptor filled in from a
// shape. The c_f_pointer_set_desc procedures differ only in the integer width of the shape's
// elements and share one template.
int32_t c_associated(void* const* p1, void* const* p2) {
  // A null p2 means that there is no second pointer to compare, whereas a null *p2 is a value. A
  // null *p1 is never associated, even when *p2 is null too.
  return logical(*p1 && (!p2 || *p1 == *p2));
}

void** c_loc(void** result, void* x) {
  *result = x;
  return result;
}

// The rank and element_length of `array` are read, not set, so the caller must fill them in
// beforehand. With 8-byte elements and a shape of 3 by 4, the strides become 8 and 24 bytes.
template <typename Extent>
void c_f_pointer(void* address, for_array_descriptor& array, const for_array_descriptor& shape) {
  array.base = address;
  // Contiguous holds by construction, as the strides below are those of a packed array.
  array.flags = FOR_ARRAY_DEFINED | FOR_ARRAY_CONTIGUOUS;
  // Only the low half of the rank word counts here.
  const int32_t rank = int32_t(array.rank);
  uint64_t stride = array.element_length;
  for (int32_t d = 0; d < rank; ++d) {
    // The shape is itself a described array and is stepped by its own stride, so a section with
    // gaps serves as well as a packed one.
    const auto extent = load<Extent>(static_cast<char*>(shape.base) + d * shape.dim[0].stride);
    array.dim[d] = {.extent = extent, .stride = int64_t(stride), .lower_bound = 1};
    stride *= extent;
  }
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void iso_c_binding_initialize() {}

void* const iso_c_binding_mp_c_null_ptr_ = nullptr;
void* const iso_c_binding_mp_c_null_funptr_ = nullptr;

int32_t iso_c_binding_mp_c_associated_ptr_(void* const* p1, void* const* p2) {
  return c_associated(p1, p2);
}
int32_t iso_c_binding_mp_c_associated_funptr_(void* const* p1, void* const* p2) {
  return c_associated(p1, p2);
}

void iso_c_binding_mp_c_f_pointer_scalar_(void* const* cptr, void** fptr) { *fptr = *cptr; }
void iso_c_binding_mp_c_f_procpointer_private_(void* const* cptr, void** fptr) { *fptr = *cptr; }

void** iso_c_binding_mp_c_loc_private_(void** result, void* x) { return c_loc(result, x); }
void** iso_c_binding_mp_c_funloc_private_(void** result, void* x) { return c_loc(result, x); }

void c_f_pointer_set_desc1(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape) {
  c_f_pointer<int8_t>(*cptr, *fptr, *shape);
}
void c_f_pointer_set_desc2(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape) {
  c_f_pointer<int16_t>(*cptr, *fptr, *shape);
}
void c_f_pointer_set_desc4(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape) {
  c_f_pointer<int32_t>(*cptr, *fptr, *shape);
}
void c_f_pointer_set_desc8(void* const* cptr, for_array_descriptor* fptr,
                           const for_array_descriptor* shape) {
  c_f_pointer<int64_t>(*cptr, *fptr, *shape);
}
