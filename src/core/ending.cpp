// The end of the process as one event. Everything here may run in a signal handler.
#include "core/ending.h"

#include <pthread.h>
#include <sys/syscall.h>

#include <chrono>
#include <utility>

#include "core/signal_deferral.h"
#include "core/traceback.h"
#include "platform/threads.h"

namespace tavrun {
namespace {

// How long the I/O thread may stay inside the allocator before the end goes on without it. It stays
// that long only when it waits for a lock that the failing thread holds, and then it never comes.
// Anywhere else, in the longest write of a regular file too, the end waits for it: the units are
// not to be closed under a statement that goes on.
constexpr std::chrono::seconds patience{5};

// A wait looks again at least this often.
constexpr std::chrono::seconds nap{1};

// Set on the thread that has stopped the I/O thread, which keeps to what a signal handler may call.
constinit thread_local bool stopped_io_thread = false;

bool stop_signal_is_ours() {
  struct sigaction current = {};
  if (sigaction(for__ending.stop_signal, nullptr, &current) != 0) return false;
  return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == for__ending.stopper;
}

void wait_until_io_thread_stops() {
  const auto deadline = monotonic_now() + patience;
  while (for__ending.io_stopped.load(std::memory_order_acquire) == 0) {
    const bool stuck = for__io_thread_allocates.now.load(std::memory_order_relaxed);
    if (stuck && monotonic_now() >= deadline) return;
    sleep_while(for__ending.io_stopped, 0, nap);
  }
}

// A thread that is gone, or a handler that the program has put in the library's place, leaves
// nothing to wait for. The I/O thread then stands where a signal could have stopped it, perhaps
// inside the allocator or stdio, so this thread keeps from then on to what a signal handler may
// call, as if it handled one.
void stop_io_thread(pid_t self) {
  const pid_t io_thread = for__ending.io_thread;
  if (io_thread == 0 || io_thread == self || !stop_signal_is_ours()) return;
  if (syscall(SYS_tgkill, getpid(), io_thread, for__ending.stop_signal) != 0) return;
  handling_signal = stopped_io_thread = true;
  wait_until_io_thread_stops();
}

}  // namespace

void note_io_thread(pid_t thread, int stop_signal, SignalAction stopper) {
  for__on_io_thread = thread == gettid();
  for__ending.io_thread = thread;
  for__ending.stop_signal = stop_signal;
  for__ending.stopper = stopper;
}

void begin_the_end() {
  if (for__serves_io_thread) return;
  const uint32_t self = gettid();
  // While no end is under way, a lock of the loader's that the I/O thread holds still comes free.
  if (for__ending.owner == 0 && pid_t(self) != for__ending.io_thread) prepare_traceback();
  for (uint32_t owner = 0;
       !for__ending.owner.compare_exchange_strong(owner, self, std::memory_order_acq_rel);
       owner = 0) {
    if (owner == self) return;
    wait_out_the_end();
  }
  stop_io_thread(pid_t(self));
}

// The I/O thread stops again for whichever thread claims the end next.
void give_back_the_end() {
  uint32_t self = gettid();
  for__ending.io_stopped.store(0, std::memory_order_release);
  if (!for__ending.owner.compare_exchange_strong(self, 0, std::memory_order_acq_rel)) return;
  if (std::exchange(stopped_io_thread, false)) handling_signal = false;  // the heap is open again
  wake_sleepers(for__ending.owner);
}

void wait_out_the_end() {
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &kept);
  const bool io_thread = gettid() == for__ending.io_thread;
  for (uint32_t owner; (owner = for__ending.owner.load(std::memory_order_acquire)) != 0;) {
    if (io_thread) {
      for__ending.io_stopped.store(1, std::memory_order_release);
      wake_sleepers(for__ending.io_stopped);
    }
    sleep_while(for__ending.owner, owner, nap);
  }
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

}  // namespace tavrun
