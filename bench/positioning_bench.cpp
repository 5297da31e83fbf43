// BACKSPACE at the end of a small file and of a large one: the two rows take the same time.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "support/positioning.h"
#include "support/scratch_folder.h"
#include "tavrun/unformatted.h"
#include "workload.h"

namespace {

using namespace fortran;

constexpr std::string_view line = "a line of thirty-two characters\n";
constexpr int steps = 1000;

void make_lines(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += line;
  support::make_file("lines", text);
}

template <size_t Lines>
void ours(benchmark::State& state) {
  make_lines(Lines);
  const Keys keys = {
      {FOR_KEY_FILE, "lines"}, {FOR_KEY_STATUS, "OLD"}, {FOR_KEY_POSITION, "APPEND"}};
  Statement statement{10};
  int32_t status = 0;
  for (auto _ : state) {
    status |= open_unit(10, keys);
    for (int i = 0; i < steps; ++i) status |= statement.position(for_backspace);
    status |= close_unit(10);
  }
  bench::check(status == 0, "BACKSPACE");
}

// It knows the length of a line, and looks at the byte before each.
template <size_t Lines>
void baseline(benchmark::State& state) {
  make_lines(Lines);
  bool sound = true;
  for (auto _ : state) {
    std::FILE* file = std::fopen("lines", "r+");
    for (size_t i = 1; i <= steps; ++i) {
      std::fseek(file, long((Lines - i) * line.size() - 1), SEEK_SET);
      sound &= std::fgetc(file) == '\n';
    }
    std::fclose(file);
  }
  bench::check(sound, "fseek");
}

// ---- SEGMENTED records, which have no trailer to step back over; one iteration is a BACKSPACE and
// a READ of the record that it steps back over, the last of the file

double values[4] = {1, 2, 3, 4};

std::string segmented_name(size_t records) { return "segments" + std::to_string(records); }

// Each record is one segment: its length, the control word of an only segment, four REAL(8).
constexpr size_t segment_size = 2 * sizeof(uint16_t) + sizeof values;

void make_segmented_file(size_t records) {
  std::string segment(segment_size, '\0');
  const uint16_t words[] = {uint16_t(segment_size - sizeof(uint16_t)), 3};
  std::memcpy(segment.data(), words, sizeof words);
  std::memcpy(segment.data() + sizeof words, values, sizeof values);
  std::string text;
  text.reserve(records * segment_size);
  for (size_t i = 0; i < records; ++i) text += segment;
  support::make_file(segmented_name(records), text);
}

template <size_t Records>
void segmented_ours(benchmark::State& state) {
  make_segmented_file(Records);
  const std::string name = segmented_name(Records);
  const Keys keys = {{FOR_KEY_FILE, name.c_str()},
                     {FOR_KEY_STATUS, "OLD"},
                     {FOR_KEY_FORM, "UNFORMATTED"},
                     {FOR_KEY_RECORDTYPE, "SEGMENTED"}};
  double got[4] = {};
  const Items items(got[0], got[1], got[2], got[3]);
  Statement statement{10};
  int32_t status = open_unit(10, keys);
  for (size_t i = 0; i < Records; ++i) status |= statement.run(for_read_seq, items);
  for (auto _ : state) {
    status |= statement.position(for_backspace);
    status |= statement.run(for_read_seq, items);
  }
  status |= close_unit(10);
  bench::check(status == 0 && std::memcmp(got, values, sizeof got) == 0, "BACKSPACE, READ");
}

// It knows where the last record starts.
template <size_t Records>
void segmented_baseline(benchmark::State& state) {
  make_segmented_file(Records);
  const int fd = open(segmented_name(Records).c_str(), O_RDONLY);
  const off_t last = off_t((Records - 1) * segment_size);
  char segment[segment_size];
  bool sound = true;
  for (auto _ : state) sound &= pread(fd, segment, sizeof segment, last) == ssize_t{segment_size};
  bench::check(close(fd) == 0 && sound, "pread");
}

const bench::Workload small("backspace_64k_file", 0, ours<2048>, baseline<2048>);
const bench::Workload large("backspace_64m_file", 0, ours<2048 * 1024>, baseline<2048 * 1024>);
const bench::Workload few_segments("segmented_back_2k", 0, segmented_ours<2000>,
                                   segmented_baseline<2000>);
const bench::Workload many_segments("segmented_back_200k", 0, segmented_ours<200000>,
                                    segmented_baseline<200000>);
// Measured against itself 100 times nearer the start of the file.
const bench::Workload segmented_growth("segmented_back_growth", 3.0, segmented_ours<200000>,
                                       segmented_ours<2000>);

}  // namespace
