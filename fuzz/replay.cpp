// Stands in for libFuzzer: runs a target once on each file in a folder.
#include <cstdio>
#include <filesystem>

#include "harness.h"
#include "support/scratch_folder.h"

int main(int argc, char** argv) {
  fuzz::require(argc == 2, "the argument is a folder of inputs");
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::absolute(argv[1]))) {
    std::fprintf(stderr, "%s\n", file.path().c_str());
    const std::string input = support::file_bytes(file.path());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}
