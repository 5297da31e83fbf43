/* What every I/O statement passes to its entry point.
 *
 * A statement is one call of its entry point, then one call of the entry's _xmit twin for each
 * further piece of its data list. Every call answers 0, an IOSTAT value, FOR_IOSTAT_END or
 * FOR_IOSTAT_EOR. A condition that the flags do not take is reported on standard error, and a
 * severe one ends the program.
 *
 * Under FOR_IO_EXTENDED_KEYWORDS two more arguments follow an entry's named ones: a list of
 * for_key_desc and its slots. It may give IOMSG, POS, BLANK, DECIMAL, DELIM, PAD, ROUND and SIGN;
 * a data transfer gives them in that order. POS is an INTEGER(8) in one slot, the others are
 * CHARACTER values in two: length and address. */
#ifndef TAVRUN_STATEMENT_H
#define TAVRUN_STATEMENT_H

#include "tavrun/items.h"

/* The caller's, for the length of one statement. */
typedef struct for_io_stmt_block {
  void* reserved;
  void* unit;          /* the library's: set while the statement runs, null once it has ended */
  const uint64_t* vfe; /* the values of a format's variable expressions */
} for_io_stmt_block;

static_assert(sizeof(for_io_stmt_block) == 24, "a statement block is three words");

enum { FOR_IOSTAT_END = -1, FOR_IOSTAT_EOR = -2 };

enum for_unit_number {
  FOR_UNIT_INTERNAL = -5,
  FOR_UNIT_READ = -4, /* READ without a unit */
  FOR_UNIT_ACCEPT = -3,
  FOR_UNIT_TYPE = -2,
  FOR_UNIT_PRINT = -1,
  FOR_UNIT_STDERR = 0,
  FOR_UNIT_STDIN = 5,
  FOR_UNIT_STDOUT = 6
};

typedef uint64_t for_io_stmt_flags;

#define FOR_IO_BIT(n) (UINT64_C(1) << (n))

/* The statement itself. */
#define FOR_IO_TAKES_ERRORS FOR_IO_BIT(0)    /* ERR= or IOSTAT= */
#define FOR_IO_TAKES_END FOR_IO_BIT(1)       /* END= */
#define FOR_IO_FORMAT_IS_TEXT FOR_IO_BIT(3)  /* the format is to be compiled at run time */
#define FOR_IO_CURRENT_RECORD FOR_IO_BIT(4)  /* DELETE without REC= */
#define FOR_IO_NML_KEEP_CASE FOR_IO_BIT(5)   /* namelist names keep their case */
#define FOR_IO_NML_NAMES_ONLY FOR_IO_BIT(6)  /* namelist WRITE leaves out the values */
#define FOR_IO_NML_LISTING FOR_IO_BIT(17)    /* namelist WRITE answers a question mark */
#define FOR_IO_ADVANCE FOR_IO_BIT(19)        /* the first item is the ADVANCE= value */
#define FOR_IO_SIZE FOR_IO_BIT(20)           /* the second item is the SIZE= variable */
#define FOR_IO_TAKES_EOR FOR_IO_BIT(21)      /* EOR= */
#define FOR_IO_COERCE_TYPES FOR_IO_BIT(24)   /* an item's type may differ from the format's */
#define FOR_IO_QUIET_OVERFLOW FOR_IO_BIT(25) /* a field of asterisks is not reported */
#define FOR_IO_TRUE_IS_ONE FOR_IO_BIT(30)    /* INQUIRE without a unit answers .TRUE. as 1 */
#define FOR_IO_HIGH_BITS FOR_IO_BIT(31)      /* bits 32 to 63 count; without it they do not */
#define FOR_IO_EXTENDED_KEYWORDS FOR_IO_BIT(36)
#define FOR_IO_STRICT_LOGICALS FOR_IO_BIT(37) /* input does not mix logicals and numbers */
#define FOR_IO_REPORT_IEEE FOR_IO_BIT(38)     /* STOP names the signaling IEEE exceptions */
#define FOR_IO_COMPACT_G FOR_IO_BIT(39)       /* list and G output in its shortest form */

/* The conventions that the program was compiled with. A unit takes them when it is connected. */
#define FOR_IO_COMPAT_DEFAULTS FOR_IO_BIT(7) /* end-file records, deletion marks, BLANK='ZERO' */
#define FOR_IO_CONVERT_SHIFT 8               /* eight bits: a for_convert_kind; 255 is none */
#define FOR_IO_BYTE_SWAP FOR_IO_BIT(16)      /* unformatted data is big-endian */
#define FOR_IO_STD_STYLE FOR_IO_BIT(18)      /* the standard's padding, namelists and lists */
#define FOR_IO_NO_CHARACTER_SEPARATOR FOR_IO_BIT(26)
#define FOR_IO_DOS_STYLE FOR_IO_BIT(27)
#define FOR_IO_CMDLINE_NAMES FOR_IO_BIT(28) /* a blank file name is asked for */
#define FOR_IO_ALT_LAYOUTS FOR_IO_BIT(29)   /* other list widths, blocked unformatted files */
#define FOR_IO_KEEP_MINUS_ZERO FOR_IO_BIT(32)
#define FOR_IO_BUFFERED FOR_IO_BIT(33)
/* Two bits: the carriage control of units -2, -1 and 6. 1 is FORTRAN, 2 LIST, 3 NONE. */
#define FOR_IO_CARRIAGE_CONTROL_SHIFT 34

enum for_convert_kind {
  FOR_CONVERT_NATIVE,
  FOR_CONVERT_VAXG,
  FOR_CONVERT_VAXD,
  FOR_CONVERT_IBM,
  FOR_CONVERT_CRAY,
  FOR_CONVERT_FDX,
  FOR_CONVERT_FGX
};

#endif /* TAVRUN_STATEMENT_H */
