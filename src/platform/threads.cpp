// Finding the thread functions, starting threads and putting them to sleep.
#include "platform/threads.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/text_buffer.h"

int (*for__pthread_mutex_init_ptr)(pthread_mutex_t*, const pthread_mutexattr_t*) = nullptr;
int (*for__pthread_mutex_lock_ptr)(pthread_mutex_t*) = nullptr;
int (*for__pthread_mutex_unlock_ptr)(pthread_mutex_t*) = nullptr;

namespace tavrun {
namespace {

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
constinit CreateThread pthread_create_ptr = nullptr;  // stays null without threads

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

// A new thread's signal stack begins to be used before a sanitizer has set the thread up.
#define UNSANITIZED __attribute__((no_sanitize("address", "thread", "undefined")))

// The signal stack of a new thread has a mapping of its own, above a guard page: the thread's own
// stack is the program's to size, and a handler that runs past the end must fault, not overwrite.
constexpr size_t guard_size = 4096;
constexpr size_t signal_mapping_size = guard_size + signal_stack_size;

// What a new thread is to run. It lies at the foot of the thread's signal stack until the thread
// has read it, which is before anything can run on that stack.
struct ThreadStart {
  void* (*routine)(void*);
  void* argument;
};

// Null if the system has no room for it.
char* map_signal_stack() {
  void* mapping = mmap(nullptr, signal_mapping_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  if (mprotect(mapping, guard_size, PROT_NONE) != 0) {
    munmap(mapping, signal_mapping_size);
    return nullptr;
  }
  return static_cast<char*>(mapping) + guard_size;
}

void unmap_signal_stack(char* room) { munmap(room - guard_size, signal_mapping_size); }

// Runs when the thread ends, however it ends. A thread that a signal handler ended still stands on
// the stack: then it stays mapped to the end of the process.
void give_back_signal_stack(void* room) {
  stack_t current = {};
  sigaltstack(nullptr, &current);
  if (current.ss_sp == room) {
    if (current.ss_flags & SS_ONSTACK) return;
    const stack_t none = {.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
    sigaltstack(&none, nullptr);
  }
  unmap_signal_stack(static_cast<char*>(room));
}

// The routine of every thread that is started here. A thread that has a signal stack already keeps
// it, and this one goes unused: a worker of the library's that starts through a sanitizer's wrapper
// comes here twice.
UNSANITIZED void* run_with_signal_stack(void* room) {
  const ThreadStart start = *static_cast<const ThreadStart*>(room);
  use_signal_stack(static_cast<char*>(room));
  void* result = nullptr;
  pthread_cleanup_push(give_back_signal_stack, room);  // for pthread_exit and cancellation
  result = start.routine(start.argument);
  pthread_cleanup_pop(1);
  return result;
}

// As `create`, a pthread_create, but the thread gets a signal stack before it runs `routine`. When
// no stack can be had the thread goes without; when no thread can be had nothing is left behind.
int create_with_signal_stack(CreateThread create, pthread_t* thread,
                             const pthread_attr_t* attributes, void* (*routine)(void*),
                             void* argument) {
  char* room = map_signal_stack();
  if (room == nullptr) return create(thread, attributes, routine, argument);
  *reinterpret_cast<ThreadStart*>(room) = {routine, argument};
  const int failure = create(thread, attributes, run_with_signal_stack, room);
  if (failure != 0) unmap_signal_stack(room);
  return failure;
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
  const bool started =
      create_with_signal_stack(pthread_create_ptr, &thread, &attributes, routine, argument) == 0;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}

UNSANITIZED bool use_signal_stack(char* room) {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return false;
  const stack_t stack = {.ss_sp = room, .ss_flags = 0, .ss_size = signal_stack_size};
  return sigaltstack(&stack, nullptr) == 0;
}

std::chrono::nanoseconds monotonic_now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void sleep_while(const std::atomic<uint32_t>& word, uint32_t seen, std::chrono::nanoseconds limit) {
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(limit);
  const timespec timeout = {whole.count(), (limit - whole).count()};
  syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, seen, &timeout);
}

void wake_sleepers(const std::atomic<uint32_t>& word) {
  syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT_MAX);
}

int create_thread_timer(int signal) {
  sigevent event = {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signal;
  event._sigev_un._tid = gettid();  // the thread, for SIGEV_THREAD_ID
  int timer = no_timer;
  if (syscall(SYS_timer_create, CLOCK_MONOTONIC, &event, &timer) != 0) return no_timer;
  return timer;
}

void set_thread_timer(int timer, std::chrono::seconds after) {
  const itimerspec once = {.it_interval = {}, .it_value = {after.count(), 0}};
  syscall(SYS_timer_settime, timer, 0, &once, nullptr);
}

void delete_thread_timer(int timer) {
  if (timer != no_timer) syscall(SYS_timer_delete, timer);
}

// The kernel tells in /proc/self/task/TID/status: the line "State:" and the mask "SigBlk:", in
// which bit N - 1 stands for signal N.
SignalReception how_thread_takes(pid_t thread, int signal) {
  char path[48] = "/proc/self/task/";
  TextBuffer(path, std::strlen(path)).print("%d/status", int(thread));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return SignalReception::gone;
  char text[4096];
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return SignalReception::gone;
  const std::string_view status(text, size_t(length));
  auto value_of = [&](std::string_view name) {
    const size_t at = status.find(name);
    if (at == std::string_view::npos) return std::string_view();
    std::string_view value = status;
    value.remove_prefix(at + name.size());
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    value.remove_suffix(value.size() - std::min(value.find('\n'), value.size()));
    return value;
  };
  const std::string_view state = value_of("\nState:");
  if (state.empty() || state[0] == 'Z' || state[0] == 'X') return SignalReception::gone;
  const std::string_view blocked = value_of("\nSigBlk:");
  const size_t digit = blocked.size() - 1 - size_t(signal - 1) / 4;
  if (blocked.empty() || digit >= blocked.size()) return SignalReception::takes;
  const char c = blocked[digit];
  const int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
  return (nibble >> ((signal - 1) % 4)) & 1 ? SignalReception::blocked : SignalReception::takes;
}

}  // namespace tavrun

// The dynamic linker binds each call of pthread_create, the program's and those of the libraries it
// loads (an OpenMP run time's team among them), to the first definition in the global scope. This
// one comes ahead of the C library's only where the program names this library ahead of the C
// library, as linking the program with it does, or where it is preloaded. The threads of a program
// that does not, one that uses this library through a library of its own, linked or loaded with
// dlopen, start through the C library's and have no signal stack.
TAVRUN_BEGIN_API
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument) noexcept {
  // The next is the C library's; a sanitizer's wrapper stands ahead of this one.
  static constinit std::atomic<tavrun::CreateThread> next = nullptr;
  tavrun::CreateThread create = next.load(std::memory_order_relaxed);
  if (create == nullptr) {
    create = reinterpret_cast<tavrun::CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    if (create == nullptr) return EAGAIN;
    next.store(create, std::memory_order_relaxed);
  }
  return tavrun::create_with_signal_stack(create, thread, attributes, routine, argument);
}
TAVRUN_END_API
