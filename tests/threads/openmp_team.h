// Work shared out by an OpenMP run time, for the tests of what the library does when one of a
// program's own threads fails.
#pragma once

#include <functional>

namespace support {

// Runs `work(member)` on every member of an OpenMP team of `threads`; member 0 is the calling
// thread. Returns when the whole team has returned.
void in_openmp_team(int threads, const std::function<void(int member)>& work);

}  // namespace support
