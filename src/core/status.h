// The result of every routine that can fail: `ok`, the number of a message, a message with an
// IOSTAT value of its own, or one of the few answers that stop a walk without failing.
//
// Every value that a Status may take is defined in this file, and the kinds cannot meet: messages
// lie between 1 and 2^16 - 1, a message with its own IOSTAT value lies above them, and the answers
// that are no failures lie below zero. None of those leaves the library.
#pragma once

#include <cstdint>

namespace tavrun {

using Status = int32_t;
inline constexpr Status ok = 0;

// The answers that end a walk without a failure, numbered up from the bottom of the range, so
// that each is distinct and far from the message numbers.
enum : Status {
  // The data list goes on in another call of the statement: its unit stays held until then.
  paused = INT32_MIN,
  // The data list has no further value.
  list_ended,
  // The format compiler's own: a syntax error whose place is not worth showing, because the fault
  // lies before it. The compiler answers msg::format_syntax in its stead.
  unplaced_format_syntax,
};

// A message whose IOSTAT value is another number: the message in the low 16 bits, the IOSTAT value
// above them. The IOSTAT value is positive, so the packed Status is too.
inline constexpr int iostat_shift = 16;
constexpr Status with_iostat(Status message, int32_t iostat) {
  return message | iostat << iostat_shift;
}
constexpr Status message_of(Status status) { return Status(uint16_t(status)); }
constexpr int32_t iostat_of(Status status) { return status >> iostat_shift; }

// The messages that the library itself uses, in the order of their numbers.
namespace msg {
enum : Status {
  internal_error = 8,
  permission_denied = 9,
  file_exists = 10,
  namelist_syntax = 17,
  namelist_too_many_values = 18,
  namelist_bad_reference = 19,
  rewind_error = 20,
  duplicate_file = 21,
  input_record_too_long = 22,
  backspace_error = 23,
  end_of_file = 24,
  record_number_out_of_range = 25,
  open_required = 26,
  too_many_records = 27,
  close_error = 28,
  file_not_found = 29,
  open_failure = 30,
  mixed_access_modes = 31,
  invalid_unit = 32,
  endfile_error = 33,
  unit_already_open = 34,
  segment_format_error = 35,
  no_such_record = 36,
  inconsistent_record_length = 37,
  write_error = 38,
  read_error = 39,
  recursive_io = 40,
  out_of_memory = 41,
  no_such_device = 42,
  bad_file_name = 43,
  inconsistent_record_type = 44,
  bad_open_keyword_value = 45,
  inconsistent_parameters = 46,
  write_to_readonly = 47,
  invalid_argument = 48,
  inconsistent_organization = 51,
  no_current_record = 53,
  delete_error = 55,
  find_error = 57,
  format_syntax_near = 58,
  list_syntax = 59,
  infinite_format_loop = 60,
  format_type_mismatch = 61,
  format_syntax = 62,
  output_conversion = 63,
  input_conversion = 64,
  floating_invalid = 65,
  record_overflow = 66,
  too_much_data = 67,
  variable_format_value = 68,
  interrupted = 69,
  integer_overflow = 70,
  integer_divide_by_zero = 71,
  floating_overflow = 72,
  floating_divide_by_zero = 73,
  floating_underflow = 74,
  floating_exception = 75,
  abort_signal = 76,
  killed = 78,
  quit = 79,
  float_conversion_failed = 95,
  bad_ufmtendian = 96,
  write_exceeds_record = 97,
  no_buffer_memory = 98,
  bad_fmt_recl_variable = 99,
  bad_ufmt_recl_variable = 100,
  async_not_allowed = 101,
  id_out_of_range = 102,
  bad_specifier_for_connected_file = 103,
  bad_value_for_connected_file = 104,
  no_data_edit_descriptor = 105,
  bad_blocksize_variable = 106,
  bad_buffercount_variable = 107,
  cannot_stat = 108,
  stream_unit_not_open = 109,
  stream_not_allowed = 110,
  position_out_of_range = 111,
  recl_on_stream = 112,
  backspace_on_unformatted_stream = 113,
  keyword_needs_formatted = 114,
  bad_close_keyword_value = 115,
  bad_io_keyword_value = 116,
  newunit_needs_file = 117,
  needs_seek = 120,
  subscript_trap = 138,
  floating_inexact = 140,
  already_allocated = 151,
  not_allocated = 153,
  index_out_of_bounds = 154,
  illegal_instruction = 168,
  cannot_deallocate = 173,
  segmentation_fault = 174,
  date_too_short = 175,
  time_too_short = 176,
  zone_too_short = 177,
  array_size_overflow = 179,
  undefined_variable = 193,
  unformatted_on_formatted = 256,
  formatted_on_unformatted = 257,
  direct_on_keyed = 258,
  sequential_on_direct = 259,
  needs_disk_file = 264,
  needs_sequential = 265,
  end_of_record = 268,
  file_locked = 269,
  inexact_trap_count = 296,
  invalid_trap_count = 297,
  overflow_trap_count = 298,
  divide_trap_count = 299,
  underflow_trap_count = 300,
  diagnostic_overflow = 399,
  plain_text = 400,
  info_text = 401,
  warning_text = 402,
  error_text = 403,
  traced_plain_text = 404,
  traced_info_text = 405,
  traced_warning_text = 406,
  traced_error_text = 407,
  severe_text = 408,
  plain_prefix = 450,  // followed by the prefixes of the other severities
  facility = 455,
  not_found = 500,
  no_memory_for_line = 503,
  common_not_allocated = 506,
  common_current_size = 508,
  common_declared_size = 509,
  unknown = 513,
  line_and_position = 514,
  common_error = 515,
  common_allocation_failure = 516,
  common_inconsistent_size = 517,
  trace_ended_abnormally = 520,
  stop_text = 521,
  return_code = 522,
  enter_file_name = 523,
  unit_prompt = 524,
  divide_by_zero_signaling = 525,
  invalid_signaling = 526,
  overflow_signaling = 527,
  underflow_signaling = 528,
  invalid_integer = 545,
  invalid_real = 547,
  integer_assignment_overflow = 550,
  not_direct_access = 554,
  illegal_status = 570,
  illegal_mode = 571,
  illegal_access = 572,
  illegal_blank = 573,
  illegal_form = 574,
  illegal_recl = 581,
  array_not_allocated = 585,
  eof_on_terminal = 587,
  access_not_allowed = 600,
  file_already_exists = 601,
  dos_file_not_found = 602,
  illegal_unformatted_structure = 605,
  unknown_unit_number = 606,
  dos_end_of_file = 613,
  too_many_bytes_read = 620,
  no_memory_for_array_temporary = 718,
  illegal_position = 748,
  illegal_action = 749,
  delim_on_unformatted = 750,
  illegal_delim = 751,
  pad_on_unformatted = 752,
  illegal_pad = 753,
  illegal_carriage_control = 754,
  dos_end_of_record = 758,
};
}  // namespace msg

static_assert(msg::dos_end_of_record < 1 << iostat_shift, "every message fits below the IOSTAT");

}  // namespace tavrun
