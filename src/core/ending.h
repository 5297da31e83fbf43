// The end of the process is one event, whichever thread it starts on. One thread does the
// program's I/O; the others compute and may fail. The first thread to begin the end owns it: it
// brings the I/O thread to a stop, where a signal could have stopped it, before it reports and
// closes the units, and it alone decides the exit status. Every other thread that comes to end the
// process, or to a unit, waits for the end instead.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "core/signal_deferral.h"

namespace tavrun {

using SignalAction = void (*)(int, siginfo_t*, void*);

inline constexpr int no_status = INT32_MIN;

// Who ends the process, and how. Every statement reads `owner`; only the end writes this line.
struct alignas(64) Ending {
  std::atomic<uint32_t> owner = 0;  // the thread that ends the process, or 0
  pid_t io_thread = 0;              // 0 until the signal handler is installed
  // The owner for whom the I/O thread waits out the end, or 0 once it goes on.
  std::atomic<uint32_t> io_stopped = 0;
  std::atomic<int> status = no_status;  // the exit status, once the owner has claimed one
};
inline constinit Ending for__ending;

// Set on the I/O thread alone.
inline constinit thread_local bool for__on_io_thread = false;

// Set while the I/O thread is inside the allocator. There it may wait for ever on a lock that a
// failing thread holds; anywhere else it comes to a stop in time. Apart from `for__ending`, since
// the I/O thread writes it at every allocation.
struct alignas(64) IoThreadAllocates {
  std::atomic<bool> now = false;
};
inline constinit IoThreadAllocates for__io_thread_allocates;

// Marks a call of the allocator, for as long as it lives.
class AllocatorCall {
 public:
  AllocatorCall() { mark(true); }
  AllocatorCall(const AllocatorCall&) = delete;
  AllocatorCall& operator=(const AllocatorCall&) = delete;
  ~AllocatorCall() { mark(false); }

 private:
  static void mark(bool inside) {
    if (for__on_io_thread) for__io_thread_allocates.now.store(inside, std::memory_order_relaxed);
  }
};

// Set on the library's own workers while they run the I/O thread's queued statements. The end
// waits for them by the rules of asynchronous I/O, so they take no part in claiming it.
inline constinit thread_local bool for__serves_io_thread = false;

// Names the thread that does the program's I/O, and puts in take_the_stop() as the handler of
// stop_signal().
void note_io_thread(pid_t thread);

// Set on the thread that has sent the I/O thread the stop. The I/O thread may have stopped holding
// the allocator's lock, so this thread's heap calls take storage of the end's own, and its end has
// a time limit.
inline constinit thread_local bool for__stopped_io_thread = false;

// True while this thread must keep off the locks of the allocator and of stdio, which the code
// that a signal interrupted, or the I/O thread that this thread has stopped, may hold. Calls of the
// C library that open catalogs or translate texts take them too.
inline bool keeps_off_locks() { return handling_signal || for__stopped_io_thread; }

// For the owner of the end whose stop the I/O thread blocks, so that it goes on beside the end:
// waits while `busy`, a unit's flag that it is in mid-statement, is set, until the statement is
// over or as long as the I/O thread may take to stop. Without a blocked stop, returns at once.
// Async-signal-safe.
void wait_while_io_thread_holds(bool& busy);

// Flushes `stream` unless another thread holds it.
void flush_if_free(FILE* stream);

// Ends the process for a thread that has stopped the I/O thread: as exit does, within a time limit
// of its own, since the program's exit handlers and stdio may wait for a lock of the stopped
// thread's. When that thread stays inside the allocator, only the standard streams are flushed,
// if they are free, and the process leaves by _exit.
[[noreturn]] void leave_after_the_stop(int status);

// True when a thread other than this one has begun to end the process. While none has, it costs
// one load.
inline bool another_thread_ends() {
  if (for__serves_io_thread) return false;
  const uint32_t owner = for__ending.owner.load(std::memory_order_acquire);
  return owner != 0 && owner != uint32_t(gettid());
}

// True when this thread has begun to end the process.
inline bool this_thread_ends() {
  const uint32_t owner = for__ending.owner.load(std::memory_order_acquire);
  return owner != 0 && owner == uint32_t(gettid());
}

// Whether the end reports with a traceback. Such an end reads, before it stops the I/O thread,
// what the traceback needs of the loaded objects: that takes the loader's lock, which the stopped
// thread might hold. An end without one (STOP, EXIT) does not pay for the reading.
enum class EndReport : bool { bare, traced };

// Makes the end of the process this thread's, and returns when no other thread touches a unit. If
// another thread has begun the end, this one waits it out first. A library worker returns at once.
void begin_the_end(EndReport report);

// Gives the end back, after a shut-down that returns to the program. Threads that wait it out go
// on.
void give_back_the_end();

// Waits, with every signal blocked, while another thread ends the process: for ever, unless that
// thread gives the end back. Async-signal-safe.
void wait_out_the_end();

// The handler of stop_signal(): the I/O thread waits out an end that another thread has begun, the
// owner whose end has run out of time leaves at once with its status, and any other stop is
// dropped. Inside an allocator call or a buffer move the stop waits until that is over.
void take_the_stop(int number, siginfo_t* info, void* context);

}  // namespace tavrun
