// The end of the process as one event. Everything here may run in a signal handler.
#include "core/ending.h"

#include <pthread.h>
#include <sys/syscall.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/signal_deferral.h"
#include "core/traceback.h"
#include "platform/threads.h"

namespace tavrun {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How long the end waits for the I/O thread to stop, by where it stands. Inside the allocator it
// may wait for ever on a lock that the failing thread holds. A thread that blocks the stop may
// unblock it in a moment, but it may as well never do. Anywhere else it stops as soon as its system
// call returns: the longest write of a regular file is waited for, and a write to a pipe that
// nobody reads is not waited for beyond this bound.
constexpr seconds patience_inside_allocator{5};
constexpr seconds patience_while_blocked{1};
constexpr seconds patience{60};

// The time that the end may take once the I/O thread has stopped, or the wait for it is over,
// before its owner leaves at once with its status: the stopped thread may hold a lock of stdio's or
// of the C library's that the end comes to need. The program's exit handlers and stdio's last
// flush, which come after the units are closed, get a time of their own.
constexpr seconds time_to_end{60};
constexpr seconds time_to_leave{10};

// A wait on the I/O thread looks again this often; a thread that waits out the end, this often.
constexpr milliseconds look_again{100};
constexpr seconds nap{1};

// The kernel's timer that ends this thread's end when it takes too long, or no_timer.
constinit thread_local int end_timer = no_timer;

// Set on the owner whose wait ran out while the I/O thread stayed inside the allocator. That thread
// holds the allocator's lock then, or waits for one that is never given back.
constinit thread_local bool io_thread_stuck_in_allocator = false;

// Set on the owner whose stop the I/O thread blocks, until when the end waits for a statement of
// that thread's to be over: it goes on beside the end until its next statement, which waits the
// end out.
constinit thread_local std::chrono::nanoseconds io_thread_blocks_stop_until{0};

// The stop may come while the I/O thread's stack has overflowed.
void put_in_stop_handler(struct sigaction* before) {
  struct sigaction ours = {};
  ours.sa_sigaction = take_the_stop;
  ours.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&ours.sa_mask);
  sigaction(stop_signal(), &ours, before);
}

// What the program had put in place of the library's handler of the stop signal, for as long as
// the end has taken it back.
struct sigaction displaced_stop = {};
bool stop_displaced = false;

// The stop signal is the end's while it lasts, whatever the program has done with it: the stop and
// the end's time limit come by it. A handler that the program has put in is given back with the
// end; the signal is unblocked on this thread, which its timer aims at.
void claim_stop_signal() {
  struct sigaction current = {};
  sigaction(stop_signal(), nullptr, &current);
  if (!(current.sa_flags & SA_SIGINFO) || current.sa_sigaction != take_the_stop) {
    put_in_stop_handler(&displaced_stop);
    stop_displaced = true;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, stop_signal());
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
}

void give_back_stop_signal() {
  if (std::exchange(stop_displaced, false)) sigaction(stop_signal(), &displaced_stop, nullptr);
}

// True when the I/O thread has stopped for this owner. False when it is gone, when it blocks the
// stop or when it has not stopped in time.
bool wait_until_io_thread_stops(uint32_t self) {
  const auto start = monotonic_now();
  for (;;) {
    const uint32_t stopped_for = for__ending.io_stopped.load();
    if (stopped_for == self) return true;
    const auto waited = monotonic_now() - start;
    switch (how_thread_takes(for__ending.io_thread, stop_signal())) {
      case SignalReception::gone: return false;
      case SignalReception::blocked:
        if (waited < patience_while_blocked) break;
        io_thread_blocks_stop_until = monotonic_now() + patience;
        return false;
      case SignalReception::takes:
        const bool stuck = for__io_thread_allocates.now.load(std::memory_order_relaxed);
        if (waited < (stuck ? patience_inside_allocator : patience)) break;
        io_thread_stuck_in_allocator = stuck;
        return false;
    }
    sleep_while(for__ending.io_stopped, stopped_for, look_again);
  }
}

// Ends this thread's end with its status once `limit` has passed, in place of any limit before. If
// the timer cannot be had, the end goes without a limit.
void limit_the_end(seconds limit) {
  if (end_timer == no_timer) end_timer = create_thread_timer(stop_signal());
  if (end_timer != no_timer) set_thread_timer(end_timer, limit);
}

void stop_end_timer() { delete_thread_timer(std::exchange(end_timer, no_timer)); }

// A thread that is gone leaves nothing to wait for. Whether the I/O thread stops or not, it may
// stand inside the allocator or stdio, so this thread keeps off the heap and puts a limit on the
// rest of the end.
void stop_io_thread(uint32_t self) {
  const pid_t io_thread = for__ending.io_thread;
  if (io_thread == 0 || io_thread == pid_t(self)) return;
  claim_stop_signal();
  if (syscall(SYS_tgkill, getpid(), io_thread, stop_signal()) != 0) return;
  for__stopped_io_thread = true;
  io_thread_stuck_in_allocator = false;
  io_thread_blocks_stop_until = {};
  wait_until_io_thread_stops(self);
  limit_the_end(time_to_end);
}

// A stop that comes after its end was given back, or for an end that the I/O thread has waited
// out already, must not land later on.
void drop_pending_stops() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, stop_signal());
  const timespec at_once = {};
  while (sigtimedwait(&stop, nullptr, &at_once) > 0) {
  }
}

}  // namespace

void note_io_thread(pid_t thread) {
  for__on_io_thread = thread == gettid();
  for__ending.io_thread = thread;
  put_in_stop_handler(nullptr);
}

void begin_the_end(EndReport report) {
  if (for__serves_io_thread) return;
  const uint32_t self = gettid();
  // While no end is under way, a lock of the loader's that the I/O thread holds still comes free.
  if (report == EndReport::traced && for__ending.owner == 0 && pid_t(self) != for__ending.io_thread)
    prepare_traceback();
  for (uint32_t owner = 0; !for__ending.owner.compare_exchange_strong(owner, self); owner = 0) {
    if (owner == self) return;
    wait_out_the_end();
  }
  stop_io_thread(self);
}

void wait_while_io_thread_holds(bool& busy) {
  constexpr timespec look_soon = {0, 10'000'000};
  const std::atomic_ref<bool> held(busy);
  bool waited = false;
  while (held.load(std::memory_order_acquire) && monotonic_now() < io_thread_blocks_stop_until &&
         how_thread_takes(for__ending.io_thread, stop_signal()) != SignalReception::gone) {
    nanosleep(&look_soon, nullptr);
    waited = true;
  }
  if (waited) limit_the_end(time_to_end);  // the rest of the end has its time after the statement
}

void flush_if_free(FILE* stream) {
  if (ftrylockfile(stream) != 0) return;
  fflush_unlocked(stream);
  funlockfile(stream);
}

// The standard streams go out first, so that they are out even where the rest of `exit` waits
// until the timer ends it: the stopped thread may have stood inside the program's own call of the
// allocator, which no mark tells.
void leave_after_the_stop(int status) {
  for (FILE* stream : {stdout, stderr}) flush_if_free(stream);
  if (io_thread_stuck_in_allocator) _exit(status);
  limit_the_end(time_to_leave);
  std::exit(status);
}

// The I/O thread stops again for whichever thread claims the end next.
void give_back_the_end() {
  const uint32_t self = gettid();
  if (for__ending.owner.load(std::memory_order_relaxed) != self) return;
  stop_end_timer();
  give_back_stop_signal();
  for__stopped_io_thread = false;
  for__ending.owner.store(0, std::memory_order_release);
  wake_sleepers(for__ending.owner);
}

// The I/O thread says for which owner it has stopped. Before it goes on it takes that back, drops
// its pending stops and looks at the owner once more: a thread that has begun an end in the
// meantime either finds `io_stopped` clear and its stop pending, or is seen here and waited for.
void wait_out_the_end() {
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &kept);
  const bool io_thread = for__on_io_thread;
  do {
    for (uint32_t owner; (owner = for__ending.owner.load()) != 0;) {
      if (io_thread) {
        for__ending.io_stopped.store(owner);
        wake_sleepers(for__ending.io_stopped);
      }
      sleep_while(for__ending.owner, owner, nap);
    }
    if (io_thread) {
      for__ending.io_stopped.store(0);
      drop_pending_stops();
    }
  } while (for__ending.owner.load() != 0);
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

void take_the_stop(int number, siginfo_t* info, void*) {
  if (info && info->si_code == SI_TIMER) {
    if (end_timer == no_timer || !this_thread_ends()) return;
    const int status = for__ending.status.load(std::memory_order_relaxed);
    _exit(status == no_status ? EXIT_FAILURE : status);
  }
  if (defer_if_allocating(number, false)) return;
  if (!for__on_io_thread || !another_thread_ends()) return;
  const int interrupted_errno = errno;
  wait_out_the_end();
  errno = interrupted_errno;
}

}  // namespace tavrun
