// Threads, as far as the process has them. The thread functions are looked up by name; if one is
// missing, substitutes for a single thread take the place of all.
#pragma once

#include <pthread.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "tavrun/api.h"

// Null until for__aio_init() has run.
TAVRUN_BEGIN_API
extern int (*for__pthread_mutex_init_ptr)(pthread_mutex_t*, const pthread_mutexattr_t*);
extern int (*for__pthread_mutex_lock_ptr)(pthread_mutex_t*);
extern int (*for__pthread_mutex_unlock_ptr)(pthread_mutex_t*);
TAVRUN_END_API

namespace tavrun {

// Held while the stack-trace formatter runs.
inline constinit pthread_mutex_t for__aio_global_mutex = PTHREAD_MUTEX_INITIALIZER;

// Looks up the thread functions, unless that has been done.
void for__aio_init();

// Runs `routine` on a thread that frees itself when it ends and leaves the signals from outside to
// the program's own. Without threads the routine runs here. False if no thread could be had.
[[nodiscard]] bool start_thread(void* (*routine)(void*), void* argument);

// Signal handlers of this thread run on the `signal_stack_size` bytes at `room` from now on, so
// that they work even when the thread has overflowed its own stack. False if the thread has a
// signal stack already, or the system refused. Every thread that starts through this library's
// `pthread_create` (threads.cpp tells which do), the library's own included, gets one before it
// runs a line of its routine, and gives it back when it ends.
inline constexpr size_t signal_stack_size =
    256 * 1024;  // a traceback reads debug information on it
bool use_signal_stack(char* room);

// The time since some fixed moment, which no setting of the clock moves. Async-signal-safe.
std::chrono::nanoseconds monotonic_now();

// Sleeps while `word` is `seen`, for `limit` at most; it may return earlier. Unlike a wait on a
// condition variable this involves no mutex, so a signal handler may leave it for good.
void sleep_while(const std::atomic<uint32_t>& word, uint32_t seen, std::chrono::nanoseconds limit);
void wake_sleepers(const std::atomic<uint32_t>& word);

// What becomes of a signal sent to a thread of this process: the thread is gone (a thread that
// has left by pthread_exit stays a zombie, to which the signal goes without effect), it blocks the
// signal, or it takes it. Async-signal-safe.
enum class SignalReception { gone, blocked, takes };
SignalReception how_thread_takes(pid_t thread, int signal);

// The real-time signals that the library keeps for itself, taken from the top of the range, which
// programs reach last. No handler of the program's for another signal takes them, and neither is
// mistaken for a signal sent from outside. Another thread sends the stop signal to the I/O thread
// to stop it, and the thread that ends the process gets it from its own timer when the end takes
// too long. The bound signal cuts short a traceback of the end's that takes too long.
inline int stop_signal() { return SIGRTMAX; }
inline int bound_signal() { return SIGRTMAX - 1; }

// A timer of the kernel's that sends `signal` to this thread alone, once, `after` from when it is
// set; setting it again puts that in place of the time before. no_timer when the system refuses
// one. Async-signal-safe.
inline constexpr int no_timer = -1;
int create_thread_timer(int signal);
void set_thread_timer(int timer, std::chrono::seconds after);
void delete_thread_timer(int timer);

}  // namespace tavrun
