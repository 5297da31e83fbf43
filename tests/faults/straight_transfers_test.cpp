// Records longer than the buffer move between the program's memory and the file in one system call,
// whatever the unit's block size: only the framing and the buffer's first fill take calls of
// their own.
#include <gtest/gtest.h>

#include <functional>

#include "faults/injection.h"
#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/unformatted.h"

namespace {

using namespace faults;
using namespace fortran;

constexpr int32_t unit = 10;

// The calls of one kind that a statement makes, counted by failing later and later ones; -1 when
// it fails without a fault or makes more than `most`.
int64_t calls_of(unsigned kind, int64_t most, const std::function<int32_t()>& statement) {
  for (int64_t nth = 1; nth <= most + 1; ++nth) {
    inject({"counting", kind, Effect::fail}, nth);
    const int32_t status = statement();
    if (!withdraw()) return status == 0 ? nth - 1 : -1;
  }
  return -1;
}

TEST(StraightTransfers, ALongRecordTakesOneCallForItsData) {
  const support::ScratchFolder in_memory{"/dev/shm"};
  const std::vector<int32_t> values(1 << 18, 258);  // a MiB, or 1024 blocks
  const struct {
    const char* name;
    Keys keys;
    int64_t writes, reads;
  } layouts[] = {
      {"variable", {}, 3, 5},  // a length word either side; the buffer takes 4 blocks first
      {"stream", {{FOR_KEY_ACCESS, "STREAM"}}, 1, 2},
      {"fixed", {{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, int32_t(values.size())}}, 1, 1},
  };
  for (const auto& layout : layouts) {
    for (const char* buffered : {"NO", "YES"}) {
      SCOPED_TRACE(testing::Message() << layout.name << ", BUFFERED=" << buffered);
      auto connect = [&](const char* status) {
        Keys keys = layout.keys;
        keys.add({FOR_KEY_FILE, "f"}).add({FOR_KEY_STATUS, status});
        keys.add({FOR_KEY_FORM, "UNFORMATTED"}).add({FOR_KEY_BUFFERED, buffered});
        return open_unit(unit, keys.add({FOR_KEY_BLOCKSIZE, 1024}));
      };
      std::vector<int32_t> got(values.size());
      EXPECT_EQ(calls_of(writes, layout.writes,
                         [&] {
                           return connect("REPLACE") |
                                  Statement{unit}.run(for_write_seq, Items(values)) |
                                  close_unit(unit);
                         }),
                layout.writes);
      EXPECT_EQ(calls_of(reads, layout.reads,
                         [&] {
                           return connect("OLD") | Statement{unit}.run(for_read_seq, Items(got)) |
                                  close_unit(unit);
                         }),
                layout.reads);
      EXPECT_EQ(got, values);
    }
  }
}

}  // namespace
