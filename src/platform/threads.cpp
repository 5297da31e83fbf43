// Finding the thread functions, starting threads and putting them to sleep.
#include "platform/threads.h"

#include <dlfcn.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>

int (*for__pthread_mutex_init_ptr)(pthread_mutex_t*, const pthread_mutexattr_t*) = nullptr;
int (*for__pthread_mutex_lock_ptr)(pthread_mutex_t*) = nullptr;
int (*for__pthread_mutex_unlock_ptr)(pthread_mutex_t*) = nullptr;

namespace tavrun {
namespace {

constinit decltype(&pthread_create) pthread_create_ptr = nullptr;  // stays null without threads

// Part of a thread library is not trusted, even if it is the part that is called here.
constexpr const char* thread_functions[] = {
    "pthread_self",         "pthread_create",     "pthread_cancel",
    "pthread_exit",         "pthread_mutex_init", "pthread_mutex_lock",
    "pthread_mutex_unlock", "pthread_cond_wait",  "pthread_cond_signal"};

void* look_up(const char* name) {
#ifdef TAVRUN_SANITIZED
  return dlsym(RTLD_DEFAULT, name);  // a sanitizer's wrappers are loaded ahead of this library
#else
  return dlsym(RTLD_NEXT, name);
#endif
}

template <typename Function>
void bind(Function*& pointer, const char* name) {
  pointer = reinterpret_cast<Function*>(look_up(name));
}

int for__aio_pthread_mutex_init(pthread_mutex_t*, const pthread_mutexattr_t*) { return -1; }
int for__aio_pthread_mutex_lock(pthread_mutex_t*) { return -1; }
int for__aio_pthread_mutex_unlock(pthread_mutex_t*) { return -1; }

// All but those that a thread brings on itself, by a fault or by a system call.
sigset_t outside_signals() {
  sigset_t signals;
  sigfillset(&signals);
  for (int own :
       {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGPIPE, SIGXFSZ, SIGTTIN, SIGTTOU}) {
    sigdelset(&signals, own);
  }
  return signals;
}

}  // namespace

void for__aio_init() {
  if (for__pthread_mutex_init_ptr != nullptr) return;
  if (std::ranges::all_of(thread_functions, look_up)) {
    bind(pthread_create_ptr, "pthread_create");
    bind(for__pthread_mutex_init_ptr, "pthread_mutex_init");
    bind(for__pthread_mutex_lock_ptr, "pthread_mutex_lock");
    bind(for__pthread_mutex_unlock_ptr, "pthread_mutex_unlock");
  } else {
    for__pthread_mutex_init_ptr = for__aio_pthread_mutex_init;
    for__pthread_mutex_lock_ptr = for__aio_pthread_mutex_lock;
    for__pthread_mutex_unlock_ptr = for__aio_pthread_mutex_unlock;
  }
}

bool start_thread(void* (*routine)(void*), void* argument) {
  if (pthread_create_ptr == nullptr) {
    routine(argument);
    return true;
  }
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);

  // The thread inherits the mask, so there is no moment at which it could catch one of them.
  const sigset_t blocked = outside_signals();
  sigset_t saved;
  pthread_sigmask(SIG_BLOCK, &blocked, &saved);
  pthread_t thread = {};
  const bool started = pthread_create_ptr(&thread, &attributes, routine, argument) == 0;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}

bool use_signal_stack(std::span<char> room) {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return false;
  const stack_t stack = {.ss_sp = room.data(), .ss_flags = 0, .ss_size = room.size()};
  return sigaltstack(&stack, nullptr) == 0;
}

SignalStack::~SignalStack() {
  const stack_t none = {.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
  if (taken_) sigaltstack(&none, nullptr);
}

void sleep_while(const std::atomic<uint32_t>& word, uint32_t seen, std::chrono::seconds limit) {
  const timespec timeout = {limit.count(), 0};
  syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, seen, &timeout);
}

void wake_sleepers(const std::atomic<uint32_t>& word) {
  syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT_MAX);
}

}  // namespace tavrun
