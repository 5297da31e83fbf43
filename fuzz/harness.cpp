// Turning the choices of an input into flags, specifiers and variables.
#include "harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/scratch_folder.h"

namespace fuzz {
namespace {

constexpr char file_name[] = "f";
constexpr int32_t read_error = 39, recursive_io = 40;

struct Type {
  uint8_t code;
  size_t size;
};

// Characters have size 0 here because Variables::any() picks their length. They fill 3 of the 24
// entries and so come up more often than any other type. The first entry is what an input gets
// once its choices are used up.
constexpr Type types[] = {
    {FOR_TYPE_INTEGER4, 4},   {FOR_TYPE_REAL8, 8},          {FOR_TYPE_CHARACTER, 0},
    {FOR_TYPE_REAL4, 4},      {FOR_TYPE_LOGICAL4, 4},       {FOR_TYPE_COMPLEX4, 8},
    {FOR_TYPE_INTEGER1, 1},   {FOR_TYPE_INTEGER2, 2},       {FOR_TYPE_INTEGER8, 8},
    {FOR_TYPE_UNSIGNED1, 1},  {FOR_TYPE_UNSIGNED2, 2},      {FOR_TYPE_UNSIGNED4, 4},
    {FOR_TYPE_UNSIGNED8, 8},  {FOR_TYPE_LOGICAL1, 1},       {FOR_TYPE_LOGICAL2, 2},
    {FOR_TYPE_LOGICAL8, 8},   {FOR_TYPE_REAL16, 16},        {FOR_TYPE_COMPLEX8, 16},
    {FOR_TYPE_COMPLEX16, 32}, {FOR_TYPE_CHARACTER, 0},      {FOR_TYPE_REAL_VAX_F, 4},
    {FOR_TYPE_REAL_VAX_D, 8}, {FOR_TYPE_COMPLEX_VAX_G, 16}, {FOR_TYPE_CHARACTER, 0},
};

// What the program has seen in this run of the input.
struct Run {
  const char* buffered;
  bool wants_comparison = false;
  std::vector<int64_t> results = {};
  std::string variables = {}, file = {};
} current = {"YES"};

// POS= and REC= skip far less than this.
bool file_has_wide_gap() {
  constexpr off_t widest = 4 << 20;
  struct stat info = {};
  // Compares the length of the file with the space allocated to it: a hole takes no blocks, so a
  // length that exceeds them by more than 4 MiB means that something was written far past the end.
  return stat(file_name, &info) == 0 && info.st_size > info.st_blocks * S_BLKSIZE + widest;
}

void add_modes(Input& input, Keys& keys) {
  maybe_add(input, keys, FOR_KEY_BLANK, {"ZERO", "NULL"});
  maybe_add(input, keys, FOR_KEY_DECIMAL, {"COMMA", "POINT"});
  maybe_add(input, keys, FOR_KEY_DELIM, {"APOSTROPHE", "QUOTE", "NONE"});
  maybe_add(input, keys, FOR_KEY_PAD, {"NO", "YES"});
  maybe_add(input, keys, FOR_KEY_ROUND, {"UP", "DOWN", "ZERO", "NEAREST", "COMPATIBLE"});
  maybe_add(input, keys, FOR_KEY_SIGN, {"PLUS", "SUPPRESS"});
}

}  // namespace

// Aborts rather than returning an error, so that the fuzzer records the input as a crash.
void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

Input::Input(const uint8_t* bytes, size_t size)
    : rest_(reinterpret_cast<const char*>(bytes), size) {
  // This must wait until `rest_` holds the whole input, because take_line() cuts the first line
  // off it.
  choices_ = take_line();
}

size_t Input::below(size_t count) {
  if (choices_.empty()) return 0;
  // Each choice costs one byte, hence the limit of 256 on `count`. The digit '7' with a count of 4
  // gives 7 % 4 = 3; bytes below '0' wrap around, so a space gives 240.
  const auto choice = uint8_t(choices_.front() - '0');  // lets a seed be written in digits
  choices_.remove_prefix(1);
  return choice % count;
}

std::string_view Input::take_line() {
  const std::string_view line = rest_.substr(0, rest_.find('\n'));
  // The extra 1 drops the newline; the minimum covers a last line that has none.
  rest_.remove_prefix(std::min(line.size() + 1, rest_.size()));
  return line;
}

std::string Input::take_rest() {
  std::string text(rest_);
  rest_ = {};
  // one_in() comes first so that a choice is spent even on an empty text. Used-up choices answer
  // 0, which never grows the text.
  if (!one_in(16) || text.empty()) return text;
  const size_t at = below(256) % text.size();
  const std::string piece = text.substr(at, 1 + below(32));
  // Whole pieces are added until this is reached: a piece of 4 bytes with a growth of 250 gives 63
  // copies, or 252 bytes.
  const size_t growth = one_of({250, 500, 1020, 2040, 4090, 8180, 17000}) + below(16);
  std::string copies;
  while (copies.size() < growth) copies += piece;
  return text.insert(at, copies);
}

Variables::~Variables() {
  for (std::string_view block : blocks_) {
    // The contents must be saved before the block is freed; the comparison of the two runs needs
    // them after the variables are gone.
    if (current.wants_comparison) current.variables += block;
    delete[] block.data();
  }
}

std::string Variables::contents() const {
  std::string all;
  for (std::string_view block : blocks_) all += block;
  return all;
}

// The loop ends only because the constructor replaces empty `values` by "x". With values "abc", a
// block of 5 bytes gets "abcab" and the next block starts at "c". The block belongs to this object
// and lives as long as it does.
char* Variables::allocate(size_t size) {
  char* block = new char[size];
  blocks_.emplace_back(block, size);
  for (size_t at = 0; at < size;) {
    const size_t copied = values_.copy(block + at, size - at, next_value_);
    at += copied;
    next_value_ = (next_value_ + copied) % values_.size();
  }
  return block;
}

std::string_view Variables::copy_of(std::string_view text) {
  char* block = allocate(text.size());
  return {block, text.copy(block, text.size())};
}

Item Variables::any(Input& input) {
  enum Shape { scalar, block, array, every_other, backwards, matrix };
  auto [type, size] = input.one_of(types);
  const bool is_text = type == FOR_TYPE_CHARACTER;
  if (is_text) size = input.one_of({5, 1, 0, 2, 17, 80, 300, 2100});
  const Shape shape = input.one_of({scalar, scalar, block, array, every_other, backwards, matrix});
  if (shape == scalar) {
    return is_text ? characters(size) : Item(type, FOR_PASS_ADDRESS, {slot(allocate(size))});
  }

  // Elements above 32 bytes get at most 3 per array, which bounds the storage; a matrix doubles
  // the count.
  const size_t count = size > 32 ? input.one_of({3, 1, 0, 2}) : input.one_of({3, 1, 0, 2, 9, 40});
  // Text has no block form here and falls through to become a plain contiguous array.
  if (shape == block && !is_text) {
    return {type, FOR_PASS_BLOCK, {count * size, slot(allocate(count * size))}};
  }
  // An empty array counts as one element here, so that `last` is 0 and does not wrap around.
  const size_t last = std::max<size_t>(count, 1) - 1;
  // With a count of 3, every_other spans 5 elements, a matrix 6 and the other shapes 3.
  const size_t spanned = shape == every_other ? 2 * last + 1 : shape == matrix ? 2 * count : count;
  char* first = allocate(spanned * size) + (shape == backwards ? last * size : 0);
  // A backwards array starts at its last element and steps down, with the negative stride wrapped
  // to unsigned. Three elements of 4 bytes start at offset 8 and go on to 4 and 0.
  const uint64_t stride = shape == every_other ? 2 * size : shape == backwards ? -size : size;

  // The slots are the rank, the address, the element length if it is text, and then a lower bound,
  // an upper bound and a stride in bytes for each dimension. The second dimension of a matrix runs
  // from -1 to 0, which makes two columns.
  Item item(type, is_text ? FOR_PASS_SIZED_ARRAY : FOR_PASS_ARRAY,
            {shape == matrix ? 2u : 1u, slot(first)});
  if (is_text) item.slots.push_back(size);
  item.slots.insert(item.slots.end(), {1, count, stride});
  if (shape == matrix) item.slots.insert(item.slots.end(), {uint64_t(-1), 0, count * size});
  return item;
}

Item Variables::internal_file(Input& input, std::string text) {
  const size_t length = input.one_of({0, 0, 1, 3, 8, 20, 81});
  if (length == 0) return copy_of(text);
  // Rounds up, and the resize pads the last element with blanks: 10 characters at length 3 make 4
  // elements of 12 characters in all. An empty text makes an array of no elements.
  const size_t records = (text.size() + length - 1) / length;
  text.resize(records * length, ' ');
  return {FOR_TYPE_CHARACTER,
          FOR_PASS_SIZED_ARRAY,
          {1, slot(copy_of(text).data()), length, 1, records, length}};
}

for_io_stmt_flags any_flags(Input& input) {
  constexpr for_io_stmt_flags options[] = {
      FOR_IO_STD_STYLE,       FOR_IO_COERCE_TYPES,    FOR_IO_QUIET_OVERFLOW,
      FOR_IO_COMPAT_DEFAULTS, FOR_IO_DOS_STYLE,       FOR_IO_ALT_LAYOUTS,
      FOR_IO_BUFFERED,        FOR_IO_STRICT_LOGICALS, FOR_IO_COMPACT_G,
      FOR_IO_KEEP_MINUS_ZERO, FOR_IO_NML_KEEP_CASE,   FOR_IO_NO_CHARACTER_SEPARATOR,
      FOR_IO_TRUE_IS_ONE,     FOR_IO_BYTE_SWAP};
  // Two choices give 16 bits, one for each option from the lowest up; the two highest are ignored,
  // as there are 14 options. A first choice of 5 sets the first and the third.
  const size_t low = input.below(256), chosen = low | input.below(256) << 8;
  for_io_stmt_flags flags = iostat | FOR_IO_HIGH_BITS;
  for (size_t i = 0; i < std::size(options); ++i) flags |= (chosen >> i & 1) * options[i];
  return flags;
}

Statement any_statement(Input& input, Variables& variables, int32_t number,
                        for_io_stmt_flags flags) {
  Statement statement{number, flags};
  if (!input.one_in(4)) return statement;
  Keys keys = {{FOR_KEY_IOMSG, variables.characters(input.one_of({200, 0, 7}))}};
  // Only the external unit can get POS=. For an internal file the test stops early and spends no
  // choice.
  if (number == unit && input.one_in(8)) keys.add({FOR_KEY_POS, int64_t(input.below(256))});
  add_modes(input, keys);
  return statement.with(keys);
}

void maybe_add(Input& input, Keys& keys, int keyword, std::initializer_list<const char*> words) {
  // Choice 0 leaves the keyword out, so the words count from 1, and an input without choices left
  // gets none.
  const size_t choice = input.below(words.size() + 1);
  if (choice != 0) keys.add({keyword, words.begin()[choice - 1]});
}

Keys any_sizes(Input& input) {
  Keys keys;
  if (input.one_in(2)) {
    keys.add({FOR_KEY_RECL, int32_t{input.one_of({16, 1, 2, 3, 5, 8, 40, 130, 510, 3000})}});
  }
  if (input.one_in(2)) keys.add({FOR_KEY_BLOCKSIZE, int32_t{input.one_of({512, 1024})}});
  return add_buffering(input, keys);
}

Keys& add_buffering(Input& input, Keys& keys) {
  // Only a call of this function can ask for the second run; a target that never gets here runs
  // each input once.
  current.wants_comparison = input.one_in(3);
  if (current.wants_comparison) keys.add({FOR_KEY_BUFFERED, current.buffered});
  return keys;
}

Keys any_text_file(Input& input) {
  Keys keys = any_sizes(input);
  keys.add({FOR_KEY_FORM, "FORMATTED"});
  maybe_add(input, keys, FOR_KEY_RECORDTYPE,
            {"STREAM_LF", "STREAM_CR", "STREAM_CRLF", "STREAM", "FIXED"});
  maybe_add(input, keys, FOR_KEY_CARRIAGECONTROL, {"LIST", "FORTRAN", "NONE"});
  if (input.one_in(2)) add_modes(input, keys);
  return keys;
}

// `bytes_` is a view that the destructor compares with the file, so the caller's text must outlive
// the connection. The file is made before OPEN because STATUS='OLD' demands that it exists.
Connection::Connection(std::string_view bytes, Keys keys, for_io_stmt_flags flags) : bytes_(bytes) {
  static const support::ScratchFolder folder(support::file_exists("/dev/shm") ? "/dev/shm"
                                                                              : "/tmp");
  support::make_file(file_name, bytes);
  keys.add({FOR_KEY_FILE, +file_name}).add({FOR_KEY_STATUS, "OLD"});
  is_open_ = open_unit(unit, keys, flags) == 0;
}

Connection::~Connection() {
  // The unit is closed before the file is looked at, since buffered output may reach it only then.
  // This also runs if OPEN was refused, so closing must succeed there too.
  require(close_unit(unit) == 0, "the unit can be closed");
  // Checked before the file is read into memory, which a huge gap would fill.
  require(!file_has_wide_gap(), "no record is written far beyond the end of the file");
  current.file = support::file_bytes(file_name);
  require(may_change_ || current.file == bytes_, "reading changes no file");
  require(!expected_ || current.file == *expected_, "the file holds what was written");
}

int32_t ended(const Statement& statement, int32_t result) {
  // Every transfer ends here, failed ones included, so an error must release the unit as well. The
  // result is kept for comparing the two runs.
  require(statement.block.unit == nullptr && result != recursive_io, "the unit is released");
  current.results.push_back(result);
  return result;
}

}  // namespace fuzz

int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace fuzz;
  // Both runs start from the same bytes and make the same choices, so only the word for BUFFERED=
  // differs. The variables are recorded by the time run() returns, because their destructors have
  // run.
  auto run_with = [&](const char* buffered) {
    current = {buffered};
    Input input(bytes, size);
    run(input);
    return std::move(current);
  };
  const Run first = run_with("YES");
  if (!first.wants_comparison) return 0;
  // How far a READ gets in a damaged record depends on the size that the buffer has grown to.
  if (std::ranges::count(first.results, read_error) != 0) return 0;
  const Run second = run_with("NO");
  require(first.results == second.results, "buffering changes no result");
  require(first.variables == second.variables, "buffering changes no variable");
  require(first.file == second.file, "buffering changes no file");
  return 0;
}
