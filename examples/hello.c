/*
 * Prints one record in a single call: `items` gives the type of each value, `slots` its length or
 * address, and the list ends with its own marker.
 */
#include "tavrun/formatted_io.h"
#include "tavrun/program.h"

/* PRINT '(A,ES12.4)', 'One third is', 1D0 / 3 */
int main(int argc, char** argv) {
  for_rtl_init_(&argc, argv);
  const double third = 1.0 / 3;
  const for_item_desc items[] = {{FOR_TYPE_CHARACTER, FOR_PASS_STRING},
                                 {FOR_TYPE_REAL8, FOR_PASS_ADDRESS},
                                 {FOR_TYPE_END_OF_LIST, 0}};
  /* A string takes two slots, its length before its address; the 12 counts the characters of "One
     third is". */
  const uint64_t slots[] = {12, (uintptr_t) "One third is", (uintptr_t)&third};
  const for_fmt_text_desc format = {10, "(A,ES12.4)"};
  for_io_stmt_block block;
  for_write_seq_fmt(&block, FOR_UNIT_PRINT, FOR_IO_FORMAT_IS_TEXT, items, slots, &format);
  return for_rtl_finish_();
}
