/* The calls that a compiler makes for a small program. The Fortran stands in the comments. */
#include <string.h>

#include "tavrun/diagnostics.h"
#include "tavrun/list_io.h"
#include "tavrun/memory.h"
#include "tavrun/program.h"

/* SUBROUTINE SHOW_CALLERS
 *   CALL TRACEBACKQQ('A traceback, on request:', USER_EXIT_CODE=-1) */
static void show_callers(void) {
  const char* text = "A traceback, on request:";
  const int32_t go_on = TBK_RETURN;
  tracebackqq_(text, &go_on, NULL, NULL, (int32_t)strlen(text));
}

/* SUBROUTINE SHOW_SIZE(BYTES)
 *   PRINT *, 'Size of the grid:', BYTES, ' bytes, or', BYTES / 1024.0, 'KiB' */
static void show_size(int64_t bytes) {
  const float kib = (float)bytes / 1024;
  const char *label = "Size of the grid:", *between = " bytes, or", *end = "KiB";
  const for_item_desc descs[] = {
      {FOR_TYPE_CHARACTER, FOR_PASS_STRING}, {FOR_TYPE_INTEGER8, FOR_PASS_VALUE},
      {FOR_TYPE_CHARACTER, FOR_PASS_STRING}, {FOR_TYPE_REAL4, FOR_PASS_ADDRESS},
      {FOR_TYPE_CHARACTER, FOR_PASS_STRING}, {FOR_TYPE_END_OF_LIST, 0}};
  const uint64_t slots[] = {strlen(label),      (uintptr_t)label, (uint64_t)bytes, strlen(between),
                            (uintptr_t)between, (uintptr_t)&kib,  strlen(end),     (uintptr_t)end};
  for_io_stmt_block block = {0};
  for_write_seq_lis(&block, FOR_UNIT_PRINT, 0, descs, slots);
}

/* PROGRAM DEMO
 *   REAL(8), ALLOCATABLE :: GRID(:,:) */
int main(int argc, char** argv) {
  for_rtl_init_(&argc, argv);
  void* grid = NULL;

  /* ALLOCATE (GRID(300, 200)) */
  uint64_t bytes = 0;
  const int32_t too_large =
      for_check_mult_overflow64(&bytes, 3, UINT64_C(300), UINT64_C(200), sizeof(double));
  for_alloc_allocatable(bytes, &grid, too_large ? FOR_ALLOC_SIZE_OVERFLOWED : 0);

  /* CALL SHOW_SIZE(STORAGE_SIZE(GRID) / 8 * SIZE(GRID, KIND=8)) */
  show_size((int64_t)bytes);

  /* ALLOCATE (GRID(300, 200), STAT=STATUS), which fails, and a warning that says why */
  const int32_t status = for_alloc_allocatable(bytes, &grid, FOR_ALLOC_STAT);
  for_emit_diagnostic(FOR_DIAG_WARNING << FOR_DIAG_CLASS_SHIFT,
                      "a second ALLOCATE gave STAT=%d: %s", NULL, status, for__get_msg(status, 0));

  /* CALL SHOW_CALLERS */
  show_callers();

  /* DEALLOCATE (GRID) */
  for_dealloc_allocatable(grid, 0);

  /* END */
  return for_rtl_finish_();
}
