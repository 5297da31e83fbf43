#include "platform/stack_trace.h"

#include <backtrace.h>
#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/routine_name.h"
#include "platform/threads.h"

namespace tavrun {
namespace {

// The loaded object that holds an address. Unlike dladdr, this takes no lock of the loader's,
// which the code that a signal interrupted may hold.
struct Image {
  const void* start = nullptr;  // null when no object holds the address
  const char* path = nullptr;

  explicit Image(uintptr_t pc) {
    dl_find_object found = {};
    if (_dl_find_object(reinterpret_cast<void*>(pc), &found) != 0) return;
    start = found.dlfo_map_start;
    const char* name = found.dlfo_link_map ? found.dlfo_link_map->l_name : nullptr;
    path = name && *name ? name : program_invocation_name;  // the program itself has no name there
  }
};

// The frames behind the first most_frames are only counted, as far as a bound that keeps a damaged
// stack whose frames run in a circle from holding the walk for ever.
constexpr size_t most_frames = 256, most_counted = size_t{1} << 20;

// A frame's PC lies within its instruction: the interrupted one, or the call that has not returned.
struct Frames {
  uintptr_t pcs[most_frames];
  size_t count = 0;
  size_t beyond = 0;  // the frames counted behind pcs
  bool more_beyond = false;
};

_Unwind_Reason_Code add_frame(_Unwind_Context* frame, void* data) {
  Frames& frames = *static_cast<Frames*>(data);
  int was_interrupted = 0;
  const uintptr_t address = _Unwind_GetIPInfo(frame, &was_interrupted);
  if (address == 0) return _URC_END_OF_STACK;
  if (frames.count < std::size(frames.pcs)) {
    frames.pcs[frames.count++] = was_interrupted ? address : address - 1;
  } else if (frames.beyond < most_counted) {
    ++frames.beyond;
  } else {
    frames.more_beyond = true;
    return _URC_END_OF_STACK;
  }
  return _URC_NO_REASON;
}

bool can_unwind_from(uintptr_t return_address) {
  return _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(return_address)) != nullptr;
}

// After a call through a bad pointer the unwinder knows nothing of the PC, but the return address
// is still on top of the stack. The unwinder reads the saved registers, so undo the call in them.
void step_out_of_wild_call(greg_t* registers) {
  if (registers[REG_RSP] == 0 || can_unwind_from(registers[REG_RIP] + 1)) return;
  const uintptr_t return_address = *reinterpret_cast<const uintptr_t*>(registers[REG_RSP]);
  if (!can_unwind_from(return_address)) return;
  registers[REG_RIP] = greg_t(return_address - 1);
  registers[REG_RSP] += sizeof return_address;
}

// Work of the traceback's that a fault of this thread's, or the running out of its bound, cuts
// short. Null when there is none.
constinit thread_local sigjmp_buf* escape = nullptr;

void escape_from_work(int, siginfo_t*, void*) {
  if (escape) siglongjmp(*escape, 1);
}

// The handler of SIGSEGV that leaves the work by itself, once it has been named.
constinit std::atomic<FaultHandler> known_handler = nullptr;

bool handles_faults(FaultHandler handler) {
  struct sigaction current = {};
  sigaction(SIGSEGV, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == handler;
}

// Where no handler of SIGSEGV leaves the work, the walk puts in one of its own for as long as it
// lasts. Every thread's faults meet it, so it has the flags of the library's, a signal stack
// among them, and passes the faults of other threads on to the handler that it stands in for. A
// second thread that traces back meanwhile leaves it to the first.
struct sigaction displaced = {};

void pass_fault_on(int number, siginfo_t* info, void* context) {
  escape_from_work(number, info, context);
  if (displaced.sa_flags & SA_SIGINFO) return displaced.sa_sigaction(number, info, context);
  if (displaced.sa_handler != SIG_DFL && displaced.sa_handler != SIG_IGN)
    return displaced.sa_handler(number);
  // Its own way: a fault comes again when this returns, a signal that was sent is sent again.
  sigaction(SIGSEGV, &displaced, nullptr);
  if (!info || info->si_code <= SI_USER) raise(number);
}

constexpr int fault_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;

bool stand_in_for_handler() {
  if (handles_faults(known_handler.load()) || handles_faults(pass_fault_on)) return false;
  struct sigaction stand_in = {};
  stand_in.sa_sigaction = pass_fault_on;
  stand_in.sa_flags = fault_flags;
  sigaction(SIGSEGV, nullptr, &displaced);
  sigaction(SIGSEGV, &stand_in, nullptr);
  return true;
}

void give_back_handler() {
  if (handles_faults(pass_fault_on)) sigaction(SIGSEGV, &displaced, nullptr);
}

// The handler of the bound signal is the library's alone, and stays in place once it is put in.
void listen_for_bound() {
  struct sigaction current = {};
  sigaction(bound_signal(), nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == escape_from_work) return;
  struct sigaction action = {};
  action.sa_sigaction = escape_from_work;
  action.sa_flags = fault_flags;
  sigaction(bound_signal(), &action, nullptr);
}

// The bound is a timer of the thread's own, which sends it the library's bound signal.
int start_bound(std::chrono::seconds limit) {
  const int timer = create_thread_timer(bound_signal());
  if (timer != no_timer) set_thread_timer(timer, limit);
  return timer;
}

// Runs `work` so that a fault of its own, or the running out of `limit` where there is one, only
// ends it early: false then. What `work` leaves behind when it is cut short, a lock of the
// loader's that it took perhaps, it leaves for good, so only the end of the process sets a limit.
template <typename Work>
[[gnu::noinline]] bool guarded(const Work& work, TraceLimit limit) {
  const bool stands_in = stand_in_for_handler();
  if (limit) listen_for_bound();
  volatile int timer = no_timer;
  volatile bool finished = false;
  sigset_t kept;
  sigjmp_buf on_escape;
  if (sigsetjmp(on_escape, true) == 0) {  // with the mask, which the escape puts back
    sigset_t needed;
    sigemptyset(&needed);
    sigaddset(&needed, SIGSEGV);
    if (limit) sigaddset(&needed, bound_signal());
    pthread_sigmask(SIG_UNBLOCK, &needed, &kept);
    escape = &on_escape;
    if (limit) timer = start_bound(*limit);
    work();
    finished = true;
  }
  escape = nullptr;
  delete_thread_timer(timer);
  if (stands_in) give_back_handler();
  if (finished) pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  return finished;
}

// The unwinder believes whatever the stack holds. A fault in it must not cost the program its
// diagnostic and the closing of its files, so it only ends the walk.
bool walk_stack(mcontext_t* interrupted, Frames& frames, TraceLimit limit) {
  return guarded(
      [&] {
        if (interrupted) step_out_of_wild_call(interrupted->gregs);
        _Unwind_Backtrace(add_frame, &frames);
      },
      limit);
}

// Of the library's own frames, only the one that the program called is of interest.
size_t entry_point_frame(const Frames& frames) {
  const auto image_of = [](uintptr_t pc) { return Image(pc).start; };
  size_t frame = 0;
  while (frame + 1 < frames.count && image_of(frames.pcs[frame + 1]) == image_of(frames.pcs[0]))
    ++frame;
  return frame;
}

// Leaves out the frames of the signal handler, and leaves `interrupted` as it was.
bool walk_from(mcontext_t& interrupted, Frames& frames, TraceLimit limit) {
  const mcontext_t original = interrupted;
  const bool finished = walk_stack(&interrupted, frames, limit);
  const uintptr_t start = interrupted.gregs[REG_RIP];
  interrupted = original;

  // The interrupted PC takes the place of the walk's own frame, which is never wanted.
  const uintptr_t pc = original.gregs[REG_RIP];
  uintptr_t* end = frames.pcs + std::max<size_t>(frames.count, 1);
  uintptr_t* callers = std::find(frames.pcs + 1, end, start);
  if (callers == end) {  // a context that the program saved itself: all its frames may matter
    callers = frames.pcs + entry_point_frame(frames) + 1;
  } else if (start == pc) {
    ++callers;
  }
  frames.pcs[0] = pc;
  frames.count = std::copy(callers, end, frames.pcs + 1) - frames.pcs;
  return finished;
}

// Without symbols or debug information a frame just shows less.
void ignore_error(void*, const char*, int) {}

// What the lines of frames need of the loaded objects. It is read once, by whichever thread comes
// first, and reading it takes the loader's lock.
enum Reading : uint32_t { not_yet, under_way, done, cut_short };
constinit std::atomic<uint32_t> debug_reading = not_yet;
backtrace_state* debug_state = nullptr;  // null unless it has been read

// Which objects there are is read with the first line of a frame that is asked for.
void read_debug_information() {
  backtrace_state* state = backtrace_create_state(nullptr, false, ignore_error, nullptr);
  const auto ignore_line = [](void*, uintptr_t, const char*, int, const char*) { return 0; };
  if (state)
    backtrace_pcinfo(state, uintptr_t(&read_debug_information), ignore_line, ignore_error, nullptr);
  debug_state = state;
}

backtrace_state* debug_information() {
  return debug_reading.load(std::memory_order_acquire) == done ? debug_state : nullptr;
}

class FramePrinter {
 public:
  FramePrinter(TextBuffer& out, bool verbose) : out_(out), verbose_(verbose) {}

  // A routine that was inlined at `pc` gets a line of its own. False, with nothing added, when
  // the lines do not all fit.
  bool print(uintptr_t pc) {
    const size_t length = out_.length();
    const int before = lines_;
    const auto found = [](void* self, uintptr_t at, const char* file, int line,
                          const char* routine) {
      static_cast<FramePrinter*>(self)->print_line(at, routine, file, line);
      return 0;
    };
    if (state_) backtrace_pcinfo(state_, pc, found, ignore_error, this);
    if (lines_ == before) print_line(pc, nullptr, nullptr, 0);
    if (!out_.is_full()) return true;
    out_.cut(length);
    lines_ = before;
    return false;
  }

 private:
  const char* symbol_at(uintptr_t pc) const {
    const char* symbol = nullptr;
    const auto found = [](void* result, uintptr_t, const char* name, uintptr_t, uintptr_t) {
      *static_cast<const char**>(result) = name;
    };
    if (state_) backtrace_syminfo(state_, pc, found, ignore_error, &symbol);
    return symbol ? symbol : "?";
  }

  const char* shown(const char* path) const { return verbose_ ? path : basename(path); }

  void print_line(uintptr_t pc, const char* routine, const char* file, int line) {
    const Image image(pc);
    const bool in_image = image.path != nullptr;
    out_.print("  #%-2d %-16s %016lX", lines_++, in_image ? shown(image.path) : "?", pc);
    if (verbose_ && in_image) out_.print(" (+0x%lx)", pc - uintptr_t(image.start));
    if (!routine) routine = symbol_at(pc);
    out_.append(" in ");
    append_routine_name(out_, {routine, std::strcspn(routine, ".")});  // less a suffix like .cold
    if (file) out_.print(" at %s:%d", shown(file), line);
    out_.append("\n");
  }

  TextBuffer& out_;
  bool verbose_;
  backtrace_state* state_ = debug_information();
  int lines_ = 0;
};

constexpr size_t longest_note =
    sizeof "  (at least 18446744073709551615 more frames left out)\n" - 1;

void print_left_out(TextBuffer& out, const Frames& frames, size_t shown) {
  const size_t left_out = frames.count - shown + frames.beyond;
  if (left_out == 0) return;
  out.print("  (%s%zu more frame%s left out)\n", frames.more_beyond ? "at least " : "", left_out,
            left_out == 1 ? "" : "s");
}

}  // namespace

bool prepare_stack_trace(TraceLimit limit) {
  uint32_t reading = not_yet;
  if (debug_reading.compare_exchange_strong(reading, under_way, std::memory_order_acquire)) {
    reading = guarded(read_debug_information, limit) ? done : cut_short;
    debug_reading.store(reading, std::memory_order_release);
    wake_sleepers(debug_reading);
    return reading == done;
  }
  // Another thread reads it. A thread that it has stopped may hold the loader's lock, so it may
  // take as long as the limit allows.
  const auto deadline = monotonic_now() + limit.value_or(std::chrono::seconds(0));
  while ((reading = debug_reading.load(std::memory_order_acquire)) == under_way) {
    if (limit && monotonic_now() >= deadline) return false;
    sleep_while(debug_reading, under_way, std::chrono::seconds(1));
  }
  return reading == done;
}

void stack_trace_faults_reach(FaultHandler handler) { known_handler = handler; }

void cut_stack_trace_short_on_fault(int signal) {
  if (signal == SIGSEGV) escape_from_work(signal, nullptr, nullptr);
}

bool tbk_string_stack_signal(mcontext_t* interrupted, TextBuffer& out, bool verbose,
                             TraceLimit limit) {
  const bool read = prepare_stack_trace(limit);
  Frames frames;
  const bool walked =
      interrupted ? walk_from(*interrupted, frames, limit) : walk_stack(nullptr, frames, limit);
  const bool finished = read && walked;
  const size_t start = out.length();
  const size_t held = out.hold_back(longest_note);
  out.append("Traceback, innermost frame first:\n");
  if (out.is_full()) {  // not even the heading fits
    out.give_back(held);
    out.cut(start);
    return finished;
  }
  FramePrinter printer(out, verbose);
  size_t shown = interrupted ? 0 : entry_point_frame(frames);
  while (shown < frames.count && printer.print(frames.pcs[shown])) ++shown;
  out.give_back(held);
  // The last frame may take the room of the note that it makes needless.
  if (shown + 1 == frames.count && frames.beyond == 0 && printer.print(frames.pcs[shown])) ++shown;
  print_left_out(out, frames, shown);
  return finished;
}

}  // namespace tavrun
