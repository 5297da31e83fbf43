/* The calls that a compiler makes for a small program. The Fortran stands in the comments. */
#include <string.h>

#include "tavrun/diagnostics.h"
#include "tavrun/formatted_io.h"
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

static for_fmt_text_desc format_of(const char* text) {
  return (for_fmt_text_desc){(int64_t)strlen(text), text};
}

/* SUBROUTINE SHOW_TABLE
 *   CHARACTER(16) :: TABLE(3)
 *   CHARACTER(80) :: WHY */
static void show_table(void) {
  enum { ROWS = 3, WIDTH = 16 };
  char table[ROWS][WIDTH], why[80];
  for_io_stmt_block block = {0};
  const for_item_desc end = {FOR_TYPE_END_OF_LIST, 0}, more = {FOR_TYPE_MORE_ITEMS, 0},
                      array = {FOR_TYPE_CHARACTER, FOR_PASS_SIZED_BLOCK},
                      string = {FOR_TYPE_CHARACTER, FOR_PASS_STRING},
                      integer = {FOR_TYPE_INTEGER4, FOR_PASS_ADDRESS},
                      real = {FOR_TYPE_REAL8, FOR_PASS_ADDRESS};
  const uint64_t table_slots[] = {sizeof table, (uintptr_t)table, WIDTH};
  const for_fmt_text_desc row_format = format_of("(I4,F12.6)"), line_format = format_of("(A)");

  /* WRITE (TABLE, '(I4,F12.6)') (N, 1D0 / N, N = 1, 3) */
  for_write_int_fmt(&block, FOR_IO_FORMAT_IS_TEXT, (for_item_desc[]){array, more}, table_slots,
                    &row_format);
  for (int32_t n = 1; n <= ROWS; ++n) {
    const double x = 1.0 / n;
    for_write_int_fmt_xmit(&block, (for_item_desc[]){integer, real, more},
                           (uint64_t[]){(uintptr_t)&n, (uintptr_t)&x});
  }
  for_write_int_fmt_xmit(&block, &end, NULL);

  /* TABLE(3)(10:10) = '?'
   * PRINT '(A)', TABLE */
  table[2][9] = '?';
  for_write_seq_fmt(&block, FOR_UNIT_PRINT, FOR_IO_FORMAT_IS_TEXT, (for_item_desc[]){array, end},
                    table_slots, &line_format);

  /* DO ROW = 1, 3
   *   READ (TABLE(ROW), '(I4,F12.6)', IOSTAT=STATUS, IOMSG=WHY) N, X
   *   IF (STATUS /= 0) PRINT '("Row ",I0,": IOSTAT=",I0,", ",A)', ROW, STATUS, WHY */
  const for_io_stmt_flags flags = FOR_IO_FORMAT_IS_TEXT | FOR_IO_TAKES_ERRORS | FOR_IO_TAKES_END |
                                  FOR_IO_HIGH_BITS | FOR_IO_EXTENDED_KEYWORDS;
  const for_key_desc keys[] = {{string, FOR_KEY_IOMSG, 0}, {end, 0, 0}};
  const for_fmt_text_desc report_format = format_of("('Row ',I0,': IOSTAT=',I0,', ',A)");
  for (int32_t row = 1; row <= ROWS; ++row) {
    int32_t n;
    double x;
    const int32_t status = for_read_int_fmt(
        &block, flags, (for_item_desc[]){string, integer, real, end},
        (uint64_t[]){WIDTH, (uintptr_t)table[row - 1], (uintptr_t)&n, (uintptr_t)&x}, &row_format,
        keys, (uint64_t[]){sizeof why, (uintptr_t)why});
    if (status == 0) continue;
    for_write_seq_fmt(&block, FOR_UNIT_PRINT, FOR_IO_FORMAT_IS_TEXT,
                      (for_item_desc[]){integer, integer, string, end},
                      (uint64_t[]){(uintptr_t)&row, (uintptr_t)&status, sizeof why, (uintptr_t)why},
                      &report_format);
  }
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

  /* CALL SHOW_TABLE */
  show_table();

  /* CALL SHOW_CALLERS */
  show_callers();

  /* DEALLOCATE (GRID) */
  for_dealloc_allocatable(grid, 0);

  /* END */
  return for_rtl_finish_();
}
