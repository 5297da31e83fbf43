// Files for tests, benchmarks and fuzzers.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

namespace support {

// A new, empty folder that is the working directory for as long as the object lives.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent = "/tmp");
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

 private:
  std::string path_;
  std::string previous_;
  pid_t owner_ = getpid();
};

// The bytes of a file; empty when there is no such file.
std::string file_bytes(const std::string& path);
void make_file(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);

}  // namespace support
