// Runs code that prints on the standard streams, takes signals or ends the process.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace support {

struct ChildSetup {
  std::map<std::string, std::string> env = {};  // added to the environment
  std::string input = {};                       // standard input, a seekable file
};

struct ChildResult {
  int status = -1;  // the exit status; -1 when a signal ended the child
  int signal = 0;   // the signal that ended it, if any
  std::string out;
  std::string err;
};

// Forks, runs `program` in the child and waits. A program that returns ends with status 0.
ChildResult run_child(const std::function<void()>& program, const ChildSetup& setup = {});

}  // namespace support
