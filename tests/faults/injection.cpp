// The C library's functions, as the library under test finds them.
#include "faults/injection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// The sanitizers allocate before they are ready to check anything.
#define UNCHECKED __attribute__((no_sanitize("address", "thread", "undefined")))

// Declares `next`, the function that `name` stands in front of, and `by_library`.
#define FORWARDS(name)                                                                    \
  static decltype(&name) next;                                                            \
  if (next == nullptr) next = reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)); \
  const bool by_library = is_library_code(__builtin_return_address(0))

namespace faults {
namespace {

uintptr_t library_code_start, library_code_end;

UNCHECKED bool is_library_code(const void* address) {
  return uintptr_t(address) >= library_code_start && uintptr_t(address) < library_code_end;
}

int find_library_code(dl_phdr_info* object, size_t, void*) {
  if (std::strstr(object->dlpi_name, "libtavrun.so") == nullptr) return 0;
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    library_code_start = object->dlpi_addr + segment.p_vaddr;
    library_code_end = library_code_start + segment.p_memsz;
  }
  return 1;
}

[[maybe_unused]] const int library_found = dl_iterate_phdr(find_library_code, nullptr);

Fault injected;
bool allocator_held = false;  // read by the allocator before the sanitizers are ready
std::atomic<int64_t> calls_past_first = -1;  // negative until the fault strikes
std::atomic<int64_t> blocks = 0;
std::atomic<int> system_calls_under_way = 0;

// What `call` answers under the injected fault. It takes the number of bytes to move, if any.
template <typename Result, typename Call>
Result disturbed(Calls kind, Result failure, size_t size, Call call) {
  const int64_t past = injected.calls & kind ? ++calls_past_first : -1;
  const int64_t last = injected.effect == Effect::tear ? 1 : 0;
  if (past < 0 || (past > last && !injected.lasts)) return call(size);

  switch (injected.effect) {
    case Effect::cut_short: return call(size == 0 ? 0 : 1);
    case Effect::interrupt: return past % 2 == 0 ? (errno = EINTR, failure) : call(size);
    case Effect::terminate: {
      const Result result = call(size);
      std::raise(SIGTERM);
      return result;
    }
    case Effect::tear:
      if (past == 0) return call((size + 1) / 2);
      break;
    case Effect::hold: __atomic_store_n(&allocator_held, true, __ATOMIC_RELEASE); return call(size);
    case Effect::fail: break;
  }
  if (kind == closes) call(size);  // the descriptor is gone all the same
  errno = kind == allocations ? ENOMEM : EIO;
  return failure;
}

template <typename Call>
int64_t system_call(bool by_library, Calls kind, size_t size, Call call) {
  if (!by_library) return call(size);
  ++system_calls_under_way;
  const auto result = disturbed<int64_t>(kind, -1, size, call);
  --system_calls_under_way;
  return result;
}

// A signal that the library holds back cuts a pause short.
UNCHECKED void wait_while_allocator_held() {
  while (__atomic_load_n(&allocator_held, __ATOMIC_ACQUIRE)) pause();
}

// Set while a call of the program's own is inside the allocator, which is not reentrant: the
// library's handler of a signal that comes then must not allocate or free, or it could wait for
// ever on a lock that this thread holds. Such a call ends the program with status 3.
constinit thread_local bool program_in_allocator = false;

UNCHECKED void refuse_reentry() {
  if (!program_in_allocator) return;
  constexpr char text[] = "the library entered the allocator from inside it\n";
  ::write(STDERR_FILENO, text, sizeof text - 1);
  _exit(3);
}

// Marks the program's own call to the allocator, as far as it lives.
struct ProgramsOwn {
  UNCHECKED ProgramsOwn() { program_in_allocator = true; }
  UNCHECKED ~ProgramsOwn() { program_in_allocator = false; }
};

template <typename Call>
void* allocation(bool is_new, Call call) {
  refuse_reentry();
  void* block =
      disturbed<void*>(Calls(is_new ? allocations : allocations | resizes), nullptr, 0, call);
  wait_while_allocator_held();
  blocks += is_new && block != nullptr;
  return block;
}

void set_timer(suseconds_t microseconds) {
  const itimerval once = {.it_interval = {}, .it_value = {0, microseconds}};
  setitimer(ITIMER_REAL, &once, nullptr);
}

void terminate_if_in_library(int, siginfo_t*, void* context) {
  const greg_t instruction = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP];
  if (system_calls_under_way != 0 || is_library_code(reinterpret_cast<void*>(instruction))) {
    std::raise(SIGTERM);
  } else {
    static suseconds_t patience = 0;  // grows, or a slow machine might do nothing but this
    set_timer(patience += 10);
  }
}

// ---- Stepping

constexpr greg_t trap_flag = 0x100;
constexpr char copy_file[] = "copy", copy_err[] = "copy.err";

struct Stepping {
  int fd;
  const std::function<void(const Aftermath&)>* judge;
  int64_t instructions;
  std::string_view room;  // for what a copy leaves
};
Stepping* stepping = nullptr;

void set_trap_flag(bool on) {
  if (on) {
    asm volatile("pushfq; orq %0, (%%rsp); popfq" ::"i"(trap_flag) : "cc", "memory");
  } else {
    asm volatile("pushfq; andq %0, (%%rsp); popfq" ::"i"(~trap_flag) : "cc", "memory");
  }
}

// Copies the bytes of file `from` to the new file `name`, and answers its descriptor.
int copy_of(int from, const char* name) {
  const int to = ::open(name, O_RDWR | O_CREAT | O_TRUNC, 0644);
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t count = ::pread(from, block, sizeof block, at);
    if (count <= 0) return to;
    ::write(to, block, size_t(count));
    at += count;
  }
}

// The bytes of file `name`, as far as `room` goes.
std::string_view contents(const char* name, std::string_view room) {
  const int fd = ::open(name, O_RDONLY);
  char* const into = const_cast<char*>(room.data());
  size_t got = 0;
  for (ssize_t count = 1; count > 0 && got < room.size(); got += size_t(count)) {
    count = std::max<ssize_t>(::read(fd, into + got, room.size() - got), 0);
  }
  ::close(fd);
  return {into, got};
}

bool is_copy = false;

// A signal that the library defers until it may come ends the copy later in the statement.
void end_copy(greg_t* registers) {
  registers[REG_EFL] &= ~trap_flag;
  const int fd = stepping->fd;
  stepping = nullptr;
  is_copy = true;
  const int own = copy_of(fd, copy_file);
  ::lseek(own, ::lseek(fd, 0, SEEK_CUR), SEEK_SET);
  ::dup2(own, fd);
  ::close(own);
  const int err = ::open(copy_err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(err, STDERR_FILENO);
  ::close(err);
  alarm(10);  // a hang ends in SIGALRM
  std::raise(SIGTERM);
}

// The kernel clears the trap flag for each handler, and sets it again from `context` behind it.
void step(int, siginfo_t*, void* context) {
  greg_t* const registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
  if (stepping == nullptr || !is_library_code(reinterpret_cast<void*>(registers[REG_RIP]))) return;
  const pid_t copy = fork();
  if (copy == 0) return end_copy(registers);
  int how = 0;
  waitpid(copy, &how, 0);
  const std::string_view err = contents(copy_err, stepping->room);
  const std::string_view file = contents(copy_file, stepping->room.substr(err.size()));
  (*stepping->judge)({++stepping->instructions, WIFEXITED(how) ? WEXITSTATUS(how) : -1, err, file});
}

}  // namespace

int64_t terminate_at_each_instruction(int fd, const std::function<void()>& statement,
                                      const std::function<void(const Aftermath&)>& judge) {
  static char room[1 << 20];
  Stepping state = {fd, &judge, 0, {room, sizeof room}};
  struct sigaction action = {}, before = {};
  action.sa_sigaction = step;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGTRAP, &action, &before);
  stepping = &state;
  set_trap_flag(true);
  statement();
  set_trap_flag(false);
  if (is_copy) _exit(EXIT_SUCCESS);  // the statement has come to its end all the same
  stepping = nullptr;
  sigaction(SIGTRAP, &before, nullptr);
  return state.instructions;
}

void terminate_after(int microseconds) {
  struct sigaction action = {};
  action.sa_sigaction = terminate_if_in_library;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  set_timer(microseconds);
}

void inject(const Fault& fault, int64_t nth) {
  calls_past_first = -nth;
  injected = fault;
}

bool withdraw() {
  injected = {};
  return calls_past_first >= 0;
}

int64_t blocks_in_use() { return blocks; }

}  // namespace faults

using namespace faults;

UNCHECKED void* malloc(size_t size) noexcept {
  FORWARDS(malloc);
  if (!by_library) {
    const ProgramsOwn own;
    wait_while_allocator_held();
    return next(size);
  }
  return allocation(true, [=](size_t) { return next(size); });
}

UNCHECKED void* realloc(void* block, size_t size) noexcept {
  FORWARDS(realloc);
  if (!by_library) {
    const ProgramsOwn own;
    wait_while_allocator_held();
    return next(block, size);
  }
  return allocation(block == nullptr, [=](size_t) { return next(block, size); });
}

UNCHECKED void free(void* block) noexcept {
  // The look-up frees the text of any earlier one that has failed, and so comes here again.
  static bool looking_up = false;
  if (looking_up) return;
  static decltype(&free) next;
  if (next == nullptr) {
    looking_up = true;
    next = reinterpret_cast<decltype(&free)>(dlsym(RTLD_NEXT, "free"));
    looking_up = false;
  }
  if (!is_library_code(__builtin_return_address(0))) {
    const ProgramsOwn own;
    wait_while_allocator_held();
    return next(block);
  }
  refuse_reentry();
  wait_while_allocator_held();
  if (block != nullptr) --blocks;
  next(block);
}

ssize_t read(int fd, void* into, size_t size) {
  FORWARDS(read);
  return system_call(by_library, reads, size, [=](size_t n) { return next(fd, into, n); });
}

ssize_t pread64(int fd, void* into, size_t size, off64_t offset) {
  FORWARDS(pread64);
  return system_call(by_library, reads, size, [=](size_t n) { return next(fd, into, n, offset); });
}

ssize_t write(int fd, const void* data, size_t size) {
  FORWARDS(write);
  return system_call(by_library, writes, size, [=](size_t n) { return next(fd, data, n); });
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  FORWARDS(pwrite64);
  return system_call(by_library, writes, size, [=](size_t n) { return next(fd, data, n, offset); });
}

off64_t lseek64(int fd, off64_t offset, int whence) noexcept {
  FORWARDS(lseek64);
  return system_call(by_library, seeks, 0, [=](size_t) { return next(fd, offset, whence); });
}

int ftruncate64(int fd, off64_t length) noexcept {
  FORWARDS(ftruncate64);
  return int(system_call(by_library, truncations, 0, [=](size_t) { return next(fd, length); }));
}

int fstat64(int fd, struct stat64* info) noexcept {
  FORWARDS(fstat64);
  return int(system_call(by_library, stats, 0, [=](size_t) { return next(fd, info); }));
}

int open64(const char* name, int flags, ...) {
  FORWARDS(open64);
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = flags & O_CREAT ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return int(system_call(by_library, opens, 0, [=](size_t) { return next(name, flags, mode); }));
}

int close(int fd) {
  FORWARDS(close);
  return int(system_call(by_library, closes, 0, [=](size_t) { return next(fd); }));
}
