/*
 * Moves the process into a uniquely named temporary folder and undoes that on destruction, with
 * helpers that handle whole files by path.
 */
#include "support/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace support {

ScratchFolder::ScratchFolder(const std::string& parent)
    : path_(parent + "/tavrun-XXXXXX"), previous_(std::filesystem::current_path()) {
  // mkdtemp overwrites the six X's in place, so path_ then holds the real name.
  if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make a folder in " + parent);
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  if (getpid() != owner_) return;  // a forked child that calls exit must leave the files
  std::error_code ignored;
  // Going back comes first: a relative path_ resolves only from previous_.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string file_bytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

void make_file(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace support
