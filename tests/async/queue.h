// Asynchronous statements, as a compiler would queue them.
#pragma once

#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <sstream>

#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/async.h"
#include "tavrun/list_io.h"

namespace fortran {

using Transfer = std::function<int32_t(int32_t unit)>;

// The width is a power of two: 2 stands for 1 << 2 = 4 bytes, the size of the int32_t members of
// Request.
inline constexpr for_aio_flags with_iostat = FOR_AIO_IOSTAT | 2 << FOR_AIO_IOSTAT_WIDTH_SHIFT;
inline constexpr for_aio_flags with_id = FOR_AIO_ID | 2 << FOR_AIO_ID_WIDTH_SHIFT;

// The variables of one asynchronous statement.
struct Request {
  // The starting values differ from what the tests expect to be stored, so an untouched variable
  // is noticed.
  int32_t id = -1;
  int32_t status = -99;
  std::string message = std::string(100, '?');
};

// The routine takes the transfer from its caller's frame, as compiled code takes its arguments.
inline const Transfer* being_queued;
// Copies the transfer before running it. The copy has to be made before for_asynchronous returns,
// because the original is often a temporary of the queueing statement and the next call to queue
// overwrites the pointer.
inline int32_t statement_routine(for_aio_arguments* arguments) {
  return Transfer(*being_queued)(arguments->unit);
}

inline int32_t queue(int32_t unit, const Transfer& transfer, Request& request,
                     for_aio_flags flags = with_id | with_iostat) {
  being_queued = &transfer;
  return for_asynchronous(statement_routine, unit, &request.id, &request.status,
                          flags | FOR_AIO_IOMSG, request.message.data(), request.message.size());
}

// Flags of 0 leave an error nowhere to go, so a refused request ends the program.
inline void queue(int32_t unit, const Transfer& transfer) {
  Request unused;
  queue(unit, transfer, unused, 0);
}

inline std::string file_of(int32_t unit) { return "unit" + std::to_string(unit); }

// With "NO" the records can be read from the file while the unit is still open. A failed assertion
// leaves only this function, not the test that called it.
inline void open_async(int32_t unit, const char* buffered = "YES") {
  ASSERT_EQ(open_unit(unit, {{FOR_KEY_FILE, file_of(unit)},
                             {FOR_KEY_STATUS, "UNKNOWN"},
                             {FOR_KEY_ASYNCHRONOUS, "YES"},
                             {FOR_KEY_BUFFERED, buffered}}),
            0);
}

// Returns the error number under the default flags; with flags of 0 an error ends the program.
inline int32_t wait_all(int32_t unit, for_io_stmt_flags flags = iostat) {
  return Statement{unit, flags}.position(for_wait);
}

inline int32_t wait_id(int32_t unit, int64_t id, for_io_stmt_flags flags = iostat) {
  return Statement{unit, flags}.position(for_waitid, id);
}

inline Transfer write_of(int32_t number) {
  return [=](int32_t unit) { return Statement{unit}.run(for_write_seq_lis, Items(number)); };
}

// WRITE (unit, *) f()
inline Transfer write_result_of(std::function<int32_t()> function) {
  return [=](int32_t unit) {
    Statement statement{unit};
    // Opens the list without an item, so that the function below runs in mid-statement, while the
    // unit is held, on whichever thread executes the transfer.
    if (const int32_t result = statement.run(for_write_seq_lis, Items().more())) return result;
    return statement.xmit(for_write_seq_lis_xmit, Items(function()));
  };
}

// Keeps a reference: the variable must live until the transfer is over.
inline Transfer read_into(int32_t& number) {
  return [&](int32_t unit) { return Statement{unit}.run(for_read_seq_lis, Items(number)); };
}

// Keeps a transfer in mid-statement until it is opened.
struct Gate {
  Transfer write(int32_t number) {
    return write_result_of([=, this] {
      while (!open) usleep(200);
      return number;
    });
  }

  std::atomic<bool> open = false;
};

// Long enough for the program to get to its next wait first.
inline void dawdle() { usleep(100'000); }

inline Transfer slow_write_of(int32_t number) {
  return write_result_of([=] { return dawdle(), number; });
}

inline std::vector<int32_t> numbers_in(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<int32_t>(in), {}};
}

// Sees only what has reached the file, not what a unit still holds in its buffer.
inline std::vector<int32_t> numbers_on(int32_t unit) {
  return numbers_in(support::file_bytes(file_of(unit)));
}

}  // namespace fortran
