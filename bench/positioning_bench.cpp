// BACKSPACE at the end of a small file and of a large one: the two rows take the same time.
#include <cstdio>

#include "support/positioning.h"
#include "support/scratch_folder.h"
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

const bench::Workload small("backspace_64k_file", 0, ours<2048>, baseline<2048>);
const bench::Workload large("backspace_64m_file", 0, ours<2048 * 1024>, baseline<2048 * 1024>);

}  // namespace
