// Keeps the signal handler, which closes the units, from running inside the allocator, while a
// buffer is moving, or while a unit's buffer and its file disagree.
#pragma once

#include <unistd.h>

#include <csignal>

namespace tavrun {

// Each thread has its own, shared only with the handlers that interrupt it.
inline constinit thread_local volatile std::sig_atomic_t for__protect_vm_ops = false;
inline constinit thread_local volatile std::sig_atomic_t for__signal_num = 0;

// Set while this thread handles a signal. The code that it interrupted may hold the allocator's,
// stdio's or the loader's lock, so the library then keeps to async-signal-safe calls: its heap
// calls fail or keep the block, its reports go out with write, and it leaves with _exit.
inline constinit thread_local volatile std::sig_atomic_t handling_signal = false;

// While one of these lives, the handler only notes a signal; it is sent again at the end.
class DeferSignals {
 public:
  explicit DeferSignals(bool wanted = true) : outermost_(wanted && !for__protect_vm_ops) {
    if (outermost_) for__protect_vm_ops = true;
    keep_order();
  }
  DeferSignals(const DeferSignals&) = delete;
  DeferSignals& operator=(const DeferSignals&) = delete;

  // In this order no signal is lost: one that comes after the first store is handled at once.
  ~DeferSignals() {
    keep_order();
    if (!outermost_) return;
    for__protect_vm_ops = false;
    if (const int deferred = for__signal_num) [[unlikely]] {
      for__signal_num = 0;
      raise(deferred);  // to this thread: one that stops it must not land on another
    }
  }

 private:
  // The compiler knows that malloc reads none of our variables, and would feel free to move it.
  static void keep_order() { asm volatile("" ::: "memory"); }

  const bool outermost_;
};

// The handler's side: true when the signal has been noted for later, in place of any before it
// unless `in_place` is false. Whichever of two signals is sent again, its handler sees an end that
// another thread has begun.
inline bool defer_if_allocating(int signal, bool in_place = true) {
  if (!for__protect_vm_ops) return false;
  if (in_place || for__signal_num == 0) for__signal_num = signal;
  return true;
}

}  // namespace tavrun
