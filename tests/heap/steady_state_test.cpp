// Statements in a loop leave the allocator alone. This program counts its calls by standing in for
// it, which the sanitizers do too.
#ifndef TAVRUN_SANITIZED
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "support/formatted.h"
#include "support/namelist.h"
#include "tavrun/list_io.h"
#include "tavrun/unformatted.h"

namespace {
// Constant initialization matters: malloc may be called before main, ahead of the constructors of
// other globals.
size_t allocator_calls = 0, largest_request = 0;

// Runs inside malloc, so it must not allocate: a call of malloc from here would come back here
// without end.
size_t counted(size_t size) {
  ++allocator_calls;
  largest_request = std::max(largest_request, size);
  return size;
}
}  // namespace

extern "C" {
// The names under which the C library offers its own allocator. The replacements below pass on to
// them, and since the blocks come from there, free can stay as it is.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) { return __libc_malloc(counted(size)); }
void* calloc(size_t count, size_t size) {
  return counted(count * size), __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) { return __libc_realloc(block, counted(size)); }
}

namespace {

using namespace fortran;

constexpr int32_t unit = 10;
constexpr int repeats = 2000;  // enough to fill a buffer many times

// The calls of the allocator in all runs of a statement but the first.
size_t later_calls(const std::function<int32_t()>& statement) {
  // The first run may allocate what the unit or the statement keeps, so counting starts after it.
  // The statuses are gathered and checked after the count is taken, which keeps the test's own
  // reporting out of it.
  int32_t failed = statement();
  const size_t before = allocator_calls;
  for (int i = 0; i < repeats; ++i) failed |= statement();
  const size_t calls = allocator_calls - before;
  EXPECT_EQ(failed, 0);
  return calls;
}

class SteadyState : public testing::Test {
 protected:
  int32_t n = 42;
  std::complex<double> z = {1.5, -2.5};
  std::vector<double> x = {0.1, 2e10, -3};
  std::string word = "word";
  const Members members = Members().add("n", n).add("z", z).add("x", x).add("word", word);
  // I4 for n, two F8.2 for the parts of z, three ES12.4 for x and A for word make 63 columns,
  // which fits the RECL= of 100 below.
  const Format format = "(I4,2F8.2,3(1X,ES12.4),A)";
  FormattedStatement formatted = unit;
  Statement plain = {unit, iostat | FOR_IO_STD_STYLE};
};

TEST_F(SteadyState, TheLibrarysCallsAreCounted) {
  const Keys keys = {{FOR_KEY_STATUS, "SCRATCH"}}, no_keys;
  // OPEN and CLOSE do allocate. If the replacements above were not in use, the count would be 0
  // here too, and the tests below would pass without proving anything.
  EXPECT_GT(later_calls([&] { return open_unit(unit, keys) || close_unit(unit, no_keys); }), 0u);
}

TEST_F(SteadyState, StatementsOnExternalUnitsDoNotCallTheAllocator) {
  const Items items(n, z, x, word), namelist = group("g", members);
  int64_t record = 0;
  auto by_format = [&](auto entry) {
    // entry is captured by value because it is a parameter of the lambda that returns this one;
    // the lists outlive the statements and go by reference.
    return [&, entry] { return formatted.run(entry, items, &format.desc); };
  };
  auto by_record = [&](auto entry) {
    return [&, entry] { return formatted.run(entry, items, ++record, &format.desc); };
  };
  auto with = [&](auto entry, const Items& list) {
    return [&, entry] { return plain.run(entry, list, ++record); };
  };
  const Key unformatted = {FOR_KEY_FORM, "UNFORMATTED"}, text = {FOR_KEY_FORM, "FORMATTED"};
  const Key direct = {FOR_KEY_ACCESS, "DIRECT"}, recl = {FOR_KEY_RECL, 100};
  const Key quoted = {FOR_KEY_DELIM, "QUOTE"};
  const struct {
    const char* name;
    Keys keys;
    std::function<int32_t()> write, read;
  } kinds[] = {
      {"formatted", {}, by_format(for_write_seq_fmt), by_format(for_read_seq_fmt)},
      {"list", {quoted}, with(for_write_seq_lis, items), with(for_read_seq_lis, items)},
      {"namelist", {quoted}, with(for_write_seq_nml, namelist), with(for_read_seq_nml, namelist)},
      {"unformatted", {unformatted}, with(for_write_seq, items), with(for_read_seq, items)},
      {"swapped",
       {unformatted, {FOR_KEY_CONVERT, "BIG_ENDIAN"}},
       with(for_write_seq, items),
       with(for_read_seq, items)},
      {"segmented",
       {unformatted, {FOR_KEY_RECORDTYPE, "SEGMENTED"}},
       with(for_write_seq, items),
       with(for_read_seq, items)},
      {"stream",
       {unformatted, {FOR_KEY_ACCESS, "STREAM"}},
       with(for_write_seq, items),
       with(for_read_seq, items)},
      {"direct", {direct, recl}, with(for_write_dir, items), with(for_read_dir, items)},
      {"direct formatted",
       {direct, recl, text},
       by_record(for_write_dir_fmt),
       by_record(for_read_dir_fmt)},
  };
  for (const auto& kind : kinds) {
    for (const char* buffered : {"YES", "NO"}) {
      // The WRITE comes first, because the READ opens the file it leaves as OLD. Both run 2001
      // times, so the READ does not meet the end of the file.
      for (const auto* statement : {&kind.write, &kind.read}) {
        const bool writes = statement == &kind.write;
        Keys keys = kind.keys;
        keys.add({FOR_KEY_FILE, "f"}).add({FOR_KEY_BUFFERED, buffered});
        ASSERT_EQ(
            open_unit(unit, keys.add({FOR_KEY_STATUS, writes ? "REPLACE" : "OLD"}), plain.flags),
            0);
        // Both directions start from record 1, so a direct READ finds the records just written.
        record = 0;
        EXPECT_EQ(later_calls(*statement), 0u)
            << kind.name << (writes ? " WRITE" : " READ") << ", BUFFERED=" << buffered;
        ASSERT_EQ(close_unit(unit), 0);
      }
    }
  }
}

TEST_F(SteadyState, StatementsOnInternalFilesDoNotCallTheAllocator) {
  std::string file(256, ' ');
  // The internal file goes first, ahead of the values. In the loops below the WRITE entry comes
  // first too, and leaves the text that the READ takes.
  const Items items(file, n, z, x, word);
  const Items namelist = group("g", Members().add("n", n).add("z", z).add("x", x), Items(file));
  for (const auto entry : {for_write_int_fmt, for_read_int_fmt}) {
    EXPECT_EQ(later_calls([&] { return formatted.run_internal(entry, items, &format.desc); }), 0u);
  }
  for (const auto entry : {for_write_int_lis, for_read_int_lis}) {
    EXPECT_EQ(later_calls([&] { return plain.run_internal(entry, items); }), 0u);
  }
  for (const auto entry : {for_write_int_nml, for_read_int_nml}) {
    EXPECT_EQ(later_calls([&] { return plain.run_internal(entry, namelist); }), 0u);
  }
}

// A big file keeps its buffer and the unit's compiled formats, and a READ of its first record
// leaves the rest of an array alone.
TEST_F(SteadyState, BigInternalFilesDoNotCallTheAllocator) {
  std::string text(100'000, ' '), records(10'000 * 100, ' ');
  std::string long_format = "(";
  // Two hundred descriptors for a single item, so the format is large while the data are few.
  for (int i = 0; i < 200; ++i) long_format += i == 0 ? "I5" : ",I5";
  long_format += ")";
  const Format wide = long_format, one_field = "(I5)";
  const Items scalar(text, n), array(character_array(records, 100), n);
  for (const auto entry : {for_write_int_fmt, for_read_int_fmt}) {
    EXPECT_EQ(later_calls([&] { return formatted.run_internal(entry, scalar, &wide.desc); }), 0u);
    EXPECT_EQ(later_calls([&] { return formatted.run_internal(entry, array, &one_field.desc); }),
              0u);
  }
  for (const auto entry : {for_write_int_lis, for_read_int_lis}) {
    EXPECT_EQ(later_calls([&] { return plain.run_internal(entry, array); }), 0u);
  }
}

// A field as wide as a format may ask for, read from a short record with BLANK=ZERO, takes memory
// by the record and not by its width.
TEST_F(SteadyState, AWideFieldTakesNoMemoryForItsWidth) {
  const Statement padded = {.flags = iostat | FOR_IO_STD_STYLE};
  double value = 0;
  // Forgets the requests of earlier tests and of the setup. Under BZ the blanks past "1.5" count
  // as zeros, which do not change a value with a decimal point.
  largest_request = 0;
  EXPECT_EQ(read_internal(padded, "(BZ,F2147483000.0)", "1.5", value), 0);
  EXPECT_EQ(value, 1.5);
  EXPECT_LT(largest_request, 64u * 1024);
}

}  // namespace
#endif
