/* Namelist READ and WRITE. One call carries the whole group, and there are no _xmit entries:
 *
 *   [internal file]  group name  {variable name  storage}...  FOR_TYPE_END_OF_LIST
 *
 * A name is a FOR_PASS_STRING item without trailing blanks; storage is any item. The storage of a
 * derived type is a CHARACTER item with one element for each structure, and behind it comes
 *
 *   FOR_NML_COMPONENTS_BEGIN  {component name  storage}...  FOR_NML_COMPONENTS_END
 *
 * The first marker counts these descriptors, the two markers included. The storage of a component
 * is that within the first structure.
 *
 * A unit with FOR_IO_STD_STYLE has groups of the form "&NAME ... /". Any other has "$NAME ... $END"
 * with the "$" in the second column, and its input cannot name components. Calls, results and the
 * variable arguments are as tavrun/statement.h describes them. */
#ifndef TAVRUN_NAMELIST_H
#define TAVRUN_NAMELIST_H

#include "tavrun/statement.h"

TAVRUN_BEGIN_API

/* Searches the input for the group and makes the assignments that it holds. Whatever they do not
 * name keeps its value. "?" in the input lists the group's names on FOR_UNIT_TYPE, and "=?" its
 * values too. The message of a mistake in the input gives its line and position. */
int32_t for_read_seq_nml(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_read_int_nml(for_io_stmt_block* block, for_io_stmt_flags flags,
                         const for_item_desc* descs, const uint64_t* slots, ...);

/* Writes every variable and component with its name, on an external unit each on a new record.
 * Equal neighbours in an array are written once, with a repeat count. */
int32_t for_write_seq_nml(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...);
int32_t for_write_int_nml(for_io_stmt_block* block, for_io_stmt_flags flags,
                          const for_item_desc* descs, const uint64_t* slots, ...);

TAVRUN_END_API

#endif /* TAVRUN_NAMELIST_H */
