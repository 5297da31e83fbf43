#include "platform/stack_trace.h"

#include <backtrace.h>
#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "platform/routine_name.h"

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

thread_local sigjmp_buf* walk_escape = nullptr;

// A fault in another thread comes again when this returns, until its usual handler is back.
void escape_from_walk(int) {
  if (walk_escape) siglongjmp(*walk_escape, 1);
}

// The unwinder believes whatever the stack holds. A fault in it must not cost the program its
// diagnostic and the closing of its files, so it only ends the walk.
[[gnu::noinline]] bool walk_stack(mcontext_t* interrupted, Frames& frames) {
  struct sigaction escape = {}, usual = {};
  escape.sa_handler = escape_from_walk;
  sigaction(SIGSEGV, &escape, &usual);
  volatile bool finished = false;
  sigjmp_buf on_fault;
  if (sigsetjmp(on_fault, true) == 0) {
    walk_escape = &on_fault;
    if (interrupted) step_out_of_wild_call(interrupted->gregs);
    _Unwind_Backtrace(add_frame, &frames);
    finished = true;
  }
  walk_escape = nullptr;
  sigaction(SIGSEGV, &usual, nullptr);
  return finished;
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
bool walk_from(mcontext_t& interrupted, Frames& frames) {
  const mcontext_t original = interrupted;
  const bool finished = walk_stack(&interrupted, frames);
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

backtrace_state* debug_information() {
  static backtrace_state* state = nullptr;
  if (!state) state = backtrace_create_state(nullptr, false, ignore_error, nullptr);
  return state;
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

bool tbk_string_stack_signal(mcontext_t* interrupted, TextBuffer& out, bool verbose) {
  Frames frames;
  const bool finished = interrupted ? walk_from(*interrupted, frames) : walk_stack(nullptr, frames);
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
