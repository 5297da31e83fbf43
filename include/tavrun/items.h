/* How compiled code describes the data items and specifiers of an I/O statement.
 *
 * A list is two arrays side by side: descriptors, and 8-byte argument slots. Each descriptor takes
 * as many slots as its passing kind says. The last descriptor is a marker and takes none. */
#ifndef TAVRUN_ITEMS_H
#define TAVRUN_ITEMS_H

#include "tavrun/api.h"

/* The size in a name counts the bytes of one value, or of one part of a complex value. */
enum for_data_type {
  FOR_TYPE_END_OF_LIST = 1, /* marker: the statement has no more items */
  FOR_TYPE_MORE_ITEMS = 2,  /* marker: the list goes on in a call of the _xmit entry */
  FOR_TYPE_INTEGER1 = 5,
  FOR_TYPE_UNSIGNED1 = 6,
  FOR_TYPE_INTEGER2 = 7,
  FOR_TYPE_UNSIGNED2 = 8,
  FOR_TYPE_INTEGER4 = 9,
  FOR_TYPE_UNSIGNED4 = 10,
  FOR_TYPE_INTEGER8 = 11,
  FOR_TYPE_UNSIGNED8 = 12,
  FOR_TYPE_LOGICAL = 13, /* of no declared kind: four bytes */
  FOR_TYPE_LOGICAL1 = 14,
  FOR_TYPE_LOGICAL2 = 15,
  FOR_TYPE_LOGICAL4 = 16,
  FOR_TYPE_LOGICAL8 = 17,
  FOR_TYPE_REAL_VAX_F = 25,
  FOR_TYPE_REAL4 = 26,
  FOR_TYPE_COMPLEX = 28, /* of no declared kind: as FOR_TYPE_COMPLEX4 */
  FOR_TYPE_COMPLEX4 = 29,
  FOR_TYPE_COMPLEX_VAX_F = 31,
  FOR_TYPE_DOUBLE_COMPLEX = 40, /* as FOR_TYPE_COMPLEX8 */
  FOR_TYPE_COMPLEX_VAX_D = 42,
  FOR_TYPE_COMPLEX_VAX_G = 43,
  FOR_TYPE_COMPLEX8 = 44,
  FOR_TYPE_REAL_VAX_D = 45,
  FOR_TYPE_REAL_VAX_G = 46,
  FOR_TYPE_REAL8 = 48,
  FOR_TYPE_REAL16 = 50,
  FOR_TYPE_COMPLEX16 = 52,
  FOR_TYPE_CHARACTER = 56,
  FOR_NML_COMPONENTS_BEGIN = 60, /* two slots: one unused, one counting descriptors to the end */
  FOR_NML_COMPONENTS_END = 61,   /* no slots */
  FOR_TYPE_NAMELIST_GROUP = 62,
  FOR_TYPE_COUNT
};

/* What an item's slots hold. A dimension is three slots: lower bound, upper bound, byte stride. */
enum for_passing_kind {
  FOR_PASS_VALUE = 1,       /* the value, in as many slots as it needs */
  FOR_PASS_ADDRESS = 3,     /* address */
  FOR_PASS_STRING = 4,      /* length, address: one value of that length */
  FOR_PASS_BLOCK = 5,       /* length in bytes, address: adjacent values */
  FOR_PASS_SIZED_BLOCK = 6, /* length in bytes, address, element length */
  FOR_PASS_ARRAY = 7,       /* rank, address, dimensions */
  FOR_PASS_SIZED_ARRAY = 8, /* rank, address, element length, dimensions */
  FOR_PASS_REFERENCE = 10   /* address */
};

enum { FOR_MAX_ITEM_RANK = 31 };

typedef struct for_item_desc {
  uint8_t type; /* for_data_type */
  uint8_t kind; /* for_passing_kind */
} for_item_desc;

/* The specifiers of OPEN, CLOSE and INQUIRE, and of the extended keyword list. */
enum for_keyword_code {
  FOR_KEY_ACCESS = 2,
  FOR_KEY_ASSOCIATEVARIABLE_ADDRESS = 4, /* the item's value is the variable's address */
  FOR_KEY_ASSOCIATEVARIABLE = 5,
  FOR_KEY_BLANK = 6,
  FOR_KEY_CARRIAGECONTROL = 8,
  FOR_KEY_DEFAULTFILE = 10,
  FOR_KEY_DISPOSE = 12, /* also the STATUS= of CLOSE */
  FOR_KEY_FILE = 13,
  FOR_KEY_FORM = 15,
  FOR_KEY_ORGANIZATION = 18,
  FOR_KEY_READONLY = 20,
  FOR_KEY_RECL = 21,
  FOR_KEY_RECORDTYPE = 23,
  FOR_KEY_SHARED = 25,
  FOR_KEY_STATUS = 26,
  FOR_KEY_EXIST = 27,
  FOR_KEY_NAMED = 29,
  FOR_KEY_NEXTREC = 31,
  FOR_KEY_NUMBER = 33,
  FOR_KEY_OPENED = 35,
  FOR_KEY_DIRECT = 37,
  FOR_KEY_FORMATTED = 39,
  FOR_KEY_KEYED = 41,
  FOR_KEY_NAME = 43,
  FOR_KEY_SEQUENTIAL = 45,
  FOR_KEY_UNFORMATTED = 47,
  FOR_KEY_MAXREC = 49,
  FOR_KEY_BLOCKSIZE = 50,
  FOR_KEY_BUFFERCOUNT = 51,
  FOR_KEY_CONVERT = 52,
  FOR_KEY_IGNORED_NUMBER1 = 54, /* these three: accepted by OPEN, without effect */
  FOR_KEY_IGNORED_NUMBER2 = 55,
  FOR_KEY_IGNORED_NUMBER3 = 56,
  FOR_KEY_USEROPEN = 57,
  FOR_KEY_ACTION = 58,
  FOR_KEY_DELIM = 59,
  FOR_KEY_PAD = 60,
  FOR_KEY_POSITION = 61,
  FOR_KEY_READ = 62,
  FOR_KEY_READWRITE = 63,
  FOR_KEY_WRITE = 64,
  FOR_KEY_RECL_IN_BYTES = 65,
  FOR_KEY_ALWAYS_ZERO = 66, /* without effect in OPEN; INQUIRE answers 0 */
  FOR_KEY_MODE = 67,
  FOR_KEY_SHARE = 68,
  FOR_KEY_IGNORED_TEXT = 69, /* accepted by OPEN, without effect */
  FOR_KEY_BINARY = 70,
  FOR_KEY_BUFFERED = 71,
  FOR_KEY_NOSHARED = 72,
  FOR_KEY_DIRECTORY = 73,
  FOR_KEY_FULL_NAME = 74, /* INQUIRE: the absolute name of an existing file or directory */
  FOR_KEY_ASYNCHRONOUS = 75,
  FOR_KEY_PENDING = 76,
  FOR_KEY_ID = 77,
  FOR_KEY_IOMSG = 78,
  FOR_KEY_POS = 79,
  FOR_KEY_STREAM = 80,
  FOR_KEY_ROUND = 81,
  FOR_KEY_DECIMAL = 82,
  FOR_KEY_SIGN = 83,
  FOR_KEY_ENCODING = 84,
  FOR_KEY_SIZE = 85,
  FOR_KEY_NEWUNIT = 86
};

typedef struct for_key_desc {
  for_item_desc item;
  uint8_t code; /* for_keyword_code */
  uint8_t reserved;
} for_key_desc;

static_assert(sizeof(for_item_desc) == 2, "an item descriptor is two bytes");
static_assert(sizeof(for_key_desc) == 4, "a keyed descriptor is four bytes");

#endif /* TAVRUN_ITEMS_H */
