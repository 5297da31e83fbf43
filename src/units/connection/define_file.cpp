// The DEFINE FILE statement. It opens nothing: the implicit OPEN takes up what is noted here.
#include "tavrun/connection.h"
#include "units/statement/frame.h"

int32_t for_define_file(for_io_stmt_block* block, int32_t unit, for_io_stmt_flags flags,
                        int32_t maxrec, int32_t recl, void* associated_variable,
                        int32_t associated_type) {
  using namespace tavrun;
  return run_statement({block, unit, flags}, {StatementKind::define_file},
                       [&](lub& held) -> Status {
                         // The length is given in 16-bit words and multiplied in 64 bits, so that
                         // it cannot overflow before the check: 128 gives 256 bytes, and
                         // 1073741824 gives 2147483648, one more than INT32_MAX, and is refused.
                         const int64_t bytes = int64_t{recl} * int64_t{sizeof(int16_t)};
                         // Every check comes before the first assignment, so a refused statement
                         // leaves an earlier definition as it was.
                         if (held.is_internal()) return msg::invalid_unit;
                         if (held.connected) return msg::unit_already_open;
                         if (held.define_file_given) return msg::duplicate_file;
                         if (maxrec < 1) return msg::record_number_out_of_range;
                         if (bytes < 1 || bytes > INT32_MAX) return msg::inconsistent_record_length;

                         held.options.compat_defaults = held.has_flag(FOR_IO_COMPAT_DEFAULTS);
                         held.define_file_given = held.acc_direct = held.unformatted = true;
                         held.recl_given = bytes;
                         held.maxrec = maxrec;
                         // Only the address is kept, so the variable must outlive the unit's use
                         // of it.
                         held.assoc_var = associated_variable;
                         held.assoc_var_type = uint8_t(associated_type);
                         return ok;
                       });
}
