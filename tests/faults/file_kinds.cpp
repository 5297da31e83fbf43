// The table of file kinds. Small blocks make a few thousand bytes take many system calls.
#include "faults/file_kinds.h"

#include <gtest/gtest.h>

#include "support/formatted.h"
#include "support/namelist.h"
#include "tavrun/list_io.h"
#include "tavrun/unformatted.h"

namespace faults {
namespace {

using namespace fortran;

// The half is rounded down: 21 characters split into 10 here and 11 in `rest`. Both views point
// into the record's own text, which must not be resized while a statement uses them.
std::string_view front(const Record& r) { return {r.text.data(), r.text.size() / 2}; }
std::string_view rest(const Record& r) { return std::string_view(r.text).substr(front(r).size()); }

// The list comes in two calls, so that the record's length is not known in advance.
template <auto entry, auto xmit>
int32_t in_two_calls(Statement s, auto& r) {
  // A first call that fails ends the transfer, and the second half is not attempted.
  if (const int32_t status = s.run(entry, Items(front(r)).more())) return status;
  return s.xmit(xmit, Items(rest(r)));
}

// The type of `r` follows from the pointer in `Transfers` that the template is assigned to, const
// for `write` and mutable for `read`, so one template serves both directions.
template <auto entry>
int32_t in_one_call(Statement s, auto& r) {
  return s.run(entry, Items(r.text));
}

// The text as INTEGER(2) values and an odd last character, so that a unit that swaps bytes does.
template <auto entry>
int32_t as_integers(Statement s, auto& r) {
  // Clearing the lowest bit makes 20 of 21 and leaves 8 as it is, so the last item below holds one
  // character or none.
  const size_t even = r.text.size() & ~size_t{1};
  const Item values = {FOR_TYPE_INTEGER2, FOR_PASS_BLOCK, {even, slot(r.text.data())}};
  return s.run(entry, Items().add(values).add(Item(std::string_view(r.text).substr(even))));
}

template <auto entry>
int32_t by_number(Statement s, auto& r) {
  return s.run(entry, Items(r.text), r.number);
}

template <auto entry>
int32_t by_position(Statement s, auto& r) {
  // Positions count from 1 in characters: behind a text of 8 at position 1, the next goes to 9.
  return s.with({{FOR_KEY_POS, int64_t{r.position}}}).run(entry, Items(r.text));
}

template <auto entry>
int32_t as_group(Statement s, auto& r) {
  return s.run(entry, group("g", Members().add("text", r.text)));
}

const Transfers formatted = {
    [](Statement s, const Record& r) { return write_formatted(s, "(2A)", front(r), rest(r)); },
    [](Statement s, Record& r) { return read_formatted(s, "(2A)", front(r), rest(r)); }};
// The blank from 1X fills the carriage control column. Reading has no 1X, so it expects the text
// from the first column on.
const Transfers controlled = {
    [](Statement s, const Record& r) { return write_formatted(s, "(1X,A)", r.text); },
    formatted.read};
// The first statement leaves the record open and the second completes it. If the first fails, its
// status is the answer and the second does not run.
const Transfers non_advancing = {[](Statement s, const Record& r) {
                                   const int32_t status = write_partial(s, "(A)", front(r));
                                   return status != 0 ? status : write_formatted(s, "(A)", rest(r));
                                 },
                                 [](Statement s, Record& r) {
                                   const int32_t status = read_partial(s, "(A)", front(r));
                                   return status != 0 ? status : read_formatted(s, "(A)", rest(r));
                                 }};
const Transfers formatted_direct = {
    [](Statement s, const Record& r) { return write_formatted_at(s, r.number, "(A)", r.text); },
    [](Statement s, Record& r) { return read_formatted_at(s, r.number, "(A)", r.text); }};
const Transfers listed = {in_one_call<for_write_seq_lis>, in_one_call<for_read_seq_lis>};
const Transfers namelist = {as_group<for_write_seq_nml>, as_group<for_read_seq_nml>};
const Transfers whole = {in_one_call<for_write_seq>, in_one_call<for_read_seq>};
const Transfers halves = {in_two_calls<for_write_seq, for_write_seq_xmit>,
                          in_two_calls<for_read_seq, for_read_seq_xmit>};
const Transfers swapped = {as_integers<for_write_seq>, as_integers<for_read_seq>};
const Transfers numbered = {by_number<for_write_dir>, by_number<for_read_dir>};
const Transfers positioned = {by_position<for_write_seq>, by_position<for_read_seq>};

}  // namespace

const std::vector<FileKind>& file_kinds() {
  constexpr unsigned sequential = exact | backspaces | ends,
                     by_record = overwrites | addressed | direct;
  // Flags given in a row replace the default in `FileKind`, so `iostat` has to be named again.
  constexpr for_io_stmt_flags standard = iostat | FOR_IO_STD_STYLE;
  // This must stay above the limit in `is_huge`.
  constexpr int32_t huge = 140'000;  // more than any unit gathers in its buffer
  const Key small = {FOR_KEY_BLOCKSIZE, 1024}, quoted = {FOR_KEY_DELIM, "QUOTE"};
  const Key text = {FOR_KEY_FORM, "FORMATTED"}, bytes = {FOR_KEY_FORM, "UNFORMATTED"};
  const Key stream = {FOR_KEY_ACCESS, "STREAM"}, random = {FOR_KEY_ACCESS, "DIRECT"};
  const Key fixed = {FOR_KEY_RECORDTYPE, "FIXED"}, segmented = {FOR_KEY_RECORDTYPE, "SEGMENTED"};
  // The unformatted kinds "Fixed" and "Direct" give a quarter of their longest text, in units of
  // four bytes: 100 holds 400 characters. Formatted kinds give characters. Raising `longest` in
  // such a row means raising this too.
  auto recl = [](int32_t length) { return Key{FOR_KEY_RECL, int32_t{length}}; };
  static const std::vector<FileKind> kinds = {
      {"Lines", formatted, sequential, {small}, 900},
      {"LongLines", formatted, exact | ends, {small}, 9000},
      {"EndFileRecords",
       formatted,
       sequential,
       {small, {FOR_KEY_CARRIAGECONTROL, "LIST"}},
       100,
       iostat | FOR_IO_COMPAT_DEFAULTS},
      {"CarriageControl", controlled, ends, {small, {FOR_KEY_CARRIAGECONTROL, "FORTRAN"}}, 900},
      {"NonAdvancing", non_advancing, sequential, {small}, 900, standard},
      {"FormattedStream",
       formatted,
       overwrites | backspaces | ends,
       {small, text, stream},
       900,
       standard},
      {"FormattedFixed", formatted, sequential, {small, fixed, recl(400)}, 300},
      {"FormattedDirect", formatted_direct, by_record, {small, text, random, recl(300)}, 300},
      {"ListDirected", listed, ends, {small, quoted}, 120, standard},
      {"Namelist", namelist, ends, {small, quoted}, 600, standard},
      {"Variable", halves, sequential, {small, bytes}, 5000},
      {"HugeVariable", halves, sequential, {bytes}, 2 * huge},
      {"BigEndian", whole, sequential, {small, bytes, {FOR_KEY_CONVERT, "BIG_ENDIAN"}}, 5000},
      {"HugeBigEndian", swapped, sequential, {bytes, {FOR_KEY_CONVERT, "BIG_ENDIAN"}}, 2 * huge},
      {"Segmented", halves, sequential, {small, bytes, segmented, recl(200)}, 3000},
      {"Blocked", halves, sequential, {small, bytes}, 3000, iostat | FOR_IO_ALT_LAYOUTS},
      {"Fixed", whole, exact | backspaces, {small, bytes, fixed, recl(100)}, 400},
      {"HugeFixed", whole, exact | backspaces, {bytes, fixed, recl(huge / 4)}, huge},
      {"Binary", halves, overwrites | ends, {small, {FOR_KEY_FORM, "BINARY"}}, 5000},
      {"Stream", positioned, overwrites | addressed, {small, bytes, stream}, 5000},
      {"Direct", numbered, by_record, {small, bytes, random, recl(75)}, 300},
      {"HugeDirect", numbered, by_record, {bytes, random, recl(huge / 4)}, huge},
  };
  return kinds;
}

int32_t FileKind::open(int32_t unit, const std::string& file, bool buffered, Keys more) const {
  more.add({FOR_KEY_FILE, file}).add({FOR_KEY_BUFFERED, buffered ? "YES" : "NO"});
  // The last descriptor closes the list. The kind's keys go in before the one in `more`, and their
  // own is left out, so exactly one remains, at the end. `more` is a copy, so the caller's keys
  // stay as they were.
  more.descs.insert(more.descs.end() - 1, keys.descs.begin(), keys.descs.end() - 1);
  more.slots.insert(more.slots.end(), keys.slots.begin(), keys.slots.end());
  return open_unit(unit, more, flags);
}

std::string text_of(const FileKind& kind, size_t n) {
  static const std::string letters = [] {
    // One pool serves all kinds. The furthest text starts at 99,999 and has 280,000 characters,
    // which fits in these 524,288; beyond the end, `substr` would silently give a shorter text.
    std::string all(1 << 19, 0);
    for (uint32_t seed = 1; char& letter : all) {
      // The seed wraps at 32 bits and starts from 1, so each run gets the same letters. The upper
      // 16 bits choose the letter: the first seed gives 15496, a multiple of 26, hence 'a'.
      letter = char('a' + ((seed = seed * 1664525 + 1013904223) >> 16) % 26);
    }
    return all;
  }();
  // With a longest text of 900 the lengths repeat as 8, 225, 21, 900, 33, 12. Each text starts 37
  // letters behind the one before, so neighbours differ even where they overlap.
  const size_t lengths[] = {8, kind.longest / 4, 21, kind.longest, 33, 12};
  return letters.substr(n * 37 % 100'000, lengths[n % std::size(lengths)]);
}

Records records_of(const FileKind& kind, size_t count) {
  Records records;
  // `next` takes number and position from the last record, so the order matters: lengths 8 and 225
  // give positions 1, 9 and 234.
  for (size_t n = 0; n < count; ++n) records.push_back(records.next(text_of(kind, n)));
  return records;
}

// Call this with no fault injected and unit 99 free, as its statements run through the same
// library. A failed expectation is reported but does not stop it, so bytes come back even then.
std::string undisturbed(const FileKind& kind, const Records& records) {
  constexpr int32_t unit = 99;
  EXPECT_EQ(kind.open(unit, "undisturbed", true, {{FOR_KEY_STATUS, "NEW"}}), 0);
  for (const Record& record : records) EXPECT_EQ(kind.write(unit, record), 0);
  // Closing comes before reading the bytes, since a buffered unit may still hold some of them.
  EXPECT_EQ(close_unit(unit), 0);
  const std::string bytes = support::file_bytes("undisturbed");
  // STATUS="NEW" refuses an existing file, so without this the next call could not open its own.
  std::remove("undisturbed");
  return bytes;
}

}  // namespace faults
