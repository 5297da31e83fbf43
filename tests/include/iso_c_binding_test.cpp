// The intrinsic module ISO_C_BINDING.
#include "tavrun/iso_c_binding.h"

#include <gmock/gmock.h>

#include "support/array_descriptor.h"

namespace {

using support::ArrayDescriptor;

TEST(IsoCBinding, ANullPointerIsNeverAssociated) {
  iso_c_binding_initialize();
  int target[2];
  // `p` and `same` are separate variables holding one address, so the entries must compare the
  // addresses held, not where they are held.
  void *p = target, *same = target, *other = target + 1;
  for (auto [associated, null] :
       {std::pair{&iso_c_binding_mp_c_associated_ptr_, &iso_c_binding_mp_c_null_ptr_},
        std::pair{&iso_c_binding_mp_c_associated_funptr_, &iso_c_binding_mp_c_null_funptr_}}) {
    // A `nullptr` second argument means it is absent, while `null` is present and holds a null
    // address. True is -1, and two nulls still give 0.
    EXPECT_EQ(associated(&p, nullptr), -1);
    EXPECT_EQ(associated(&p, &same), -1);
    EXPECT_EQ(associated(&p, &other), 0);
    EXPECT_EQ(associated(&p, null), 0);
    EXPECT_EQ(associated(null, nullptr), 0);
    EXPECT_EQ(associated(null, null), 0);
  }
}

TEST(IsoCBinding, AnAddressSurvivesTheRoundTrip) {
  for (auto [loc, f_pointer] :
       {std::pair{&iso_c_binding_mp_c_loc_private_, &iso_c_binding_mp_c_f_pointer_scalar_},
        std::pair{&iso_c_binding_mp_c_funloc_private_,
                  &iso_c_binding_mp_c_f_procpointer_private_}}) {
    int target = 0;
    void *cptr = nullptr, *fptr = nullptr;
    f_pointer(loc(&cptr, &target), &fptr);
    EXPECT_EQ(cptr, &target);
    EXPECT_EQ(fptr, &target);
  }
}

template <typename Integer>
void expect_shape_is_read(decltype(c_f_pointer_set_desc1) set_descriptor) {
  // The lowest bit of the top byte, 256 for `int16_t`, is lost if an entry reads fewer bytes than
  // its kind has.
  const int64_t wide = int64_t{1} << (8 * sizeof(Integer) - 8);
  // The 99s lie in the gaps of the stride, so the extents read must be 2, `wide` and -1.
  const Integer every_second[] = {2, 99, Integer(wide), 99, -1};
  double target = 0;
  void* cptr = &target;
  ArrayDescriptor array(nullptr, 8, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0x80);
  array->offset = 11;
  array->reserved = 22;
  set_descriptor(&cptr, array,
                 ArrayDescriptor(every_second, sizeof(Integer), {{3, 2 * sizeof(Integer)}}));
  // Offset 11 and reserved 22 survive, while flags 0x80 become 5. Each stride is the one before
  // times its extent: 8, 8 * 2 = 16, then 16 * `wide`. The extent -1 is stored as it is.
  EXPECT_THAT(array.words(), testing::ElementsAre(intptr_t(cptr), 8, 11, 5, 3, 22,  //
                                                  2, 8, 1, wide, 16, 1, -1, 16 * wide, 1));
}

TEST(IsoCBinding, AnArrayPointerTakesItsShapeFromAnyKindAndStride) {
  expect_shape_is_read<int8_t>(c_f_pointer_set_desc1);
  expect_shape_is_read<int16_t>(c_f_pointer_set_desc2);
  expect_shape_is_read<int32_t>(c_f_pointer_set_desc4);
  expect_shape_is_read<int64_t>(c_f_pointer_set_desc8);
}

TEST(IsoCBinding, TheCoarrayEntriesAnswerZero) {
  EXPECT_EQ(for_lt_eq(), 0);
  EXPECT_EQ(for_lt_ne(), 0);
}

}  // namespace
