// Records of real size. They are too slow, and the memory figures meaningless, under sanitizers.
#ifndef __SANITIZE_ADDRESS__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include "records.h"

namespace {

using namespace records;

constexpr int32_t longest_subrecord = 2147483639;

// Zeros that take no memory until they are changed.
std::string_view untouched_bytes(size_t length) {
  void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return {static_cast<char*>(start), length};
}

// Address space in which every stretch of `window` bytes is the same memory.
std::string_view repeated_window(size_t length, size_t window) {
  const int memory = memfd_create("window", 0);
  EXPECT_EQ(ftruncate(memory, off_t(window)), 0);
  const std::string_view all = untouched_bytes(length + window);
  for (size_t at = 0; at < length; at += window) {
    EXPECT_NE(mmap(const_cast<char*>(&all[at]), window, PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_FIXED, memory, 0),
              MAP_FAILED);
  }
  return all.substr(0, length);
}

std::string file_part(int64_t offset, size_t length) {
  std::string bytes(length, '?');
  const int fd = open("f", O_RDONLY);
  bytes.resize(pread(fd, bytes.data(), length, offset));
  close(fd);
  return bytes;
}

long peak_memory_in_kib() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(HugeRecords, MoreThanTwoGibibytesMakeSubrecords) {
  const size_t zeros = longest_subrecord - 4;
  open_file();
  Statement statement{unit};
  EXPECT_EQ(statement.run(for_write_seq, Items("<<", untouched_bytes(zeros), "ab").more()), 0);
  EXPECT_EQ(statement.xmit(for_write_seq_xmit, Items("c")), 0);
  EXPECT_EQ(put("next"), 0);
  EXPECT_EQ(close_unit(unit), 0);
  EXPECT_EQ(file_part(0, 7), word(-longest_subrecord) + "<<\0"s);
  EXPECT_EQ(file_part(int64_t{longest_subrecord} + 1, 99),
            "\0ab"s + word(longest_subrecord) + word(1) + "c" + word(-1) + variable("next"));

  std::string head = "??", tail = "???";
  open_file();
  EXPECT_EQ(get(head, repeated_window(zeros, 4 << 20), tail), 0);
  EXPECT_EQ(head + tail, "<<abc");
  close_unit(unit);
  open_file();
  EXPECT_EQ(got(2), "<<");
  EXPECT_EQ(got(4), "next");
}

TEST(HugeRecords, NeedLittleMemoryOfTheirOwn) {
  constexpr int32_t words = 8 << 20;
  const std::vector<int32_t> values(words, 258);
  const long before = peak_memory_in_kib();
  const Keys direct = {{FOR_KEY_ACCESS, "DIRECT"}, {FOR_KEY_RECL, words}};
  for (const char* convert : {"NATIVE", "BIG_ENDIAN"}) {
    for (Keys keys : {Keys{}, Keys{{FOR_KEY_RECL, words}}, Keys{{FOR_KEY_ACCESS, "STREAM"}},
                      Keys{{FOR_KEY_RECORDTYPE, "SEGMENTED"}},
                      Keys{{FOR_KEY_RECORDTYPE, "FIXED"}, {FOR_KEY_RECL, words}}}) {
      open_file(keys.add({FOR_KEY_CONVERT, convert}));
      EXPECT_EQ(put(values), 0);
      close_unit(unit);
      open_file(keys);
      EXPECT_EQ(get(values), 0);
      close_unit(unit);
    }
    open_file(Keys(direct).add({FOR_KEY_CONVERT, convert}));
    EXPECT_EQ(Statement{unit}.run(for_write_dir, Items(values), 1), 0);
    EXPECT_EQ(Statement{unit}.run(for_read_dir, Items(values), 1), 0);
    close_unit(unit);
  }
  EXPECT_EQ(std::ranges::count(values, 258), words);
  EXPECT_LT(peak_memory_in_kib() - before, 8 * 1024);
}

}  // namespace
#endif
