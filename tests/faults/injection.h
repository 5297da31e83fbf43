// Makes the library's allocations and system calls fail. The test program defines these functions
// itself, and tells the library's calls from all others by where they come from. A call of the
// library's to the allocator while the same thread is inside it for the program, as from a signal
// handler, ends the program with status 3.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace faults {

enum Calls : unsigned {
  allocations = 1 << 0,
  reads = 1 << 1,
  writes = 1 << 2,
  seeks = 1 << 3,
  truncations = 1 << 4,
  closes = 1 << 5,
  opens = 1 << 6,
  stats = 1 << 7,
  file_calls = reads | writes | seeks | truncations | closes | opens | stats,
  resizes = 1 << 8,  // reallocations of a block, which count as allocations too
};

enum class Effect {
  fail,
  tear,       // moves half of the bytes, and the next call fails
  cut_short,  // moves one byte
  interrupt,  // EINTR, but never twice in a row
  terminate,  // SIGTERM arrives as the call returns
  // The call never returns, and holds the allocator's lock: every later call to the allocator, the
  // program's own too, waits for ever. Only for allocations.
  hold,
};

struct Fault {
  const char* name;
  unsigned calls;
  Effect effect;
  bool lasts = false;  // it also strikes every such call that follows

  // Whether the library must get over it without a word.
  bool is_harmless() const { return effect == Effect::cut_short || effect == Effect::interrupt; }
};

// The fault is to strike the `nth` of its calls from now, counting from 1.
void inject(const Fault& fault, int64_t nth);

// Ends the injection. True if the fault has struck.
bool withdraw();

// Has SIGTERM arrive at some moment after this time at which the library is at work. The test's
// own code is spared, because no exit handler could follow it into the allocator.
void terminate_after(int microseconds);

// What a copy of the process that SIGTERM ended left behind.
struct Aftermath {
  int64_t instruction;  // at which it was sent, counting the library's from 1
  int status;           // the exit status; -1 when a signal ended the copy
  std::string_view err;
  std::string_view file;
};

// Runs `statement` one instruction at a time. At each instruction of the library's a copy of the
// process is sent SIGTERM, and `judge` is told what the copy left. The copy has a file of its own,
// with the same bytes and offset, in place of the one that descriptor `fd` is open on, so that the
// statement goes on undisturbed. This reaches the moments between two stores that no system call
// separates. Answers how many copies there were. `judge` runs in a signal handler, between two
// instructions of the library's.
int64_t terminate_at_each_instruction(int fd, const std::function<void()>& statement,
                                      const std::function<void(const Aftermath&)>& judge);

// How many heap blocks the library has at the moment.
int64_t blocks_in_use();

}  // namespace faults
