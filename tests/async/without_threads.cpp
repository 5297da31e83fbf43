// A program in which the library cannot find the thread functions.
#include <pthread.h>

#include "async/queue.h"

namespace {

using namespace fortran;
using testing::ElementsAre;

// The transfer runs inside queue, on the program's own thread. Its wait for the unit it is writing
// to is recursive, so the record holds 40. The failure of the read is kept until wait_all.
TEST(WithoutThreads, ATransferIsOverWhenItHasBeenQueued) {
  open_async(10, "NO");
  Request write, read;
  queue(10, write_result_of([program = pthread_self()] {
          EXPECT_EQ(pthread_self(), program);
          return wait_all(10);
        }),
        write);
  EXPECT_THAT(numbers_on(10), ElementsAre(40));
  int32_t number = 0;
  queue(10, read_into(number), read);
  EXPECT_EQ(write.status, 0);
  EXPECT_EQ(read.status, FOR_IOSTAT_END);
  EXPECT_EQ(wait_id(10, write.id), 0);
  EXPECT_EQ(wait_all(10), FOR_IOSTAT_END);
  EXPECT_EQ(close_unit(10), 0);
}

}  // namespace
