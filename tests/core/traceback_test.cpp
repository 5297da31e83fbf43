/*
 * Takes tracebacks of known call chains, mostly in children, and checks their text, their length
 * limit and whether the program goes on. asks_for_traceback is the shared innermost frame: it
 * prints the returned status on standard output, apart from the traceback on standard error. The
 * last test instead calls tbk_stack_trace directly with a made-up signal context.
 */
#include <gmock/gmock.h>
#include <ucontext.h>

#include <csignal>

#include "support/reports.h"
#include "tavrun/diagnostics.h"

namespace {

using namespace support;
using testing::AllOf;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::Gt;
using testing::HasSubstr;
using testing::Le;
using testing::Not;
using testing::StartsWith;

// C linkage keeps the name unmangled and noinline keeps the frame, since the tests look for this
// name in the traceback.
extern "C" [[gnu::noinline]] void asks_for_traceback() {
  const int32_t go_on = TBK_RETURN;
  int32_t status = -1;
  // The length 4 ends the message after "here". The status starts at -1, so the printed 0 shows
  // that the call both returned and stored it.
  TRACEBACKQQ("here, not this", &go_on, &status, nullptr, 4);
  std::printf("%d", status);
}

TEST(Traceback, NamesItsCallerAndReturnsOnRequest) {
  const auto child = run_child(asks_for_traceback);
  EXPECT_THAT(child.err, StartsWith("here\n" + traceback_heading));
  EXPECT_THAT(child.err, ContainsRegex(" core_tests +[0-9A-F]{16} in asks_for_traceback"));
  EXPECT_EQ(child.out, "0");
}

TEST(Traceback, ADeepOneEndsOnAWholeLineThatCountsTheFramesLeftOut) {
  const auto traceback_at = [](int depth) {
    const auto child = run_child([=] { recurse(depth, asks_for_traceback); });
    EXPECT_EQ(child.out, "0");
    return child.err;
  };
  EXPECT_THAT(traceback_at(10), AllOf(Not(HasSubstr("left out")), EndsWith(" in _start\n")));
  // Both depths overflow the buffer, so the frames shown should be equally many and the 150 extra
  // ones must all appear in the count of those left out.
  const std::string deep = traceback_at(300), deeper = traceback_at(450);
  for (const std::string& traceback : {deep, deeper}) {
    // Asserted because the size minus 200 below would wrap around for a shorter text. sizeof
    // "here" is 5, the message and its line break, which come on top of the buffer.
    ASSERT_THAT(traceback.size(), AllOf(Gt(200), Le(TBK_BUFFER_SIZE + sizeof "here")));
    EXPECT_THAT(traceback.substr(traceback.size() - 200),
                ContainsRegex(ends_by_leaving_out_frames));
  }
  EXPECT_EQ(frames_told(deeper) - frames_told(deep), 150);
}

// The return address is one that leads nowhere, and the unwinder faults where it looks for a
// signal frame there. Then it prints whether the handling of SIGSEGV is as it was before.
extern "C" [[noreturn]] void traces_back_and_leaves() {
  struct sigaction before = {}, after = {};
  sigaction(SIGSEGV, nullptr, &before);
  asks_for_traceback();
  sigaction(SIGSEGV, nullptr, &after);
  const int flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
  const bool kept = before.sa_handler == after.sa_handler &&
                    (before.sa_flags & flags) == (after.sa_flags & flags);
  std::printf(" %s", kept ? "kept" : "changed");
  // Needed because _exit does not flush stdio. Returning is no option, as the return address leads
  // nowhere.
  std::fflush(stdout);
  _exit(0);
}

extern "C" [[gnu::naked]] void traces_back_under_a_wild_return_address() {
  // Nothing tells the unwinder of the subq, so it takes the word at the top of the stack, 0x1234,
  // for the return address. The 8 bytes also align the stack to 16 at the call, as the ABI
  // demands.
  asm("subq $8, %rsp; movq $0x1234, (%rsp); call traces_back_and_leaves");
}

// Without the library's signal handler, as before start-up or with FOR_IGNORE_EXCEPTIONS, the walk
// stands in for the handler of SIGSEGV while it lasts, and gives it back.
TEST(Traceback, ADamagedStackOnlyCutsItShortWithoutTheSignalHandler) {
  const auto child = run_child(traces_back_under_a_wild_return_address);
  EXPECT_THAT(child.err, HasSubstr(" in traces_back_and_leaves"));
  EXPECT_THAT(child.err, EndsWith("\nStack trace terminated abnormally.\n"));
  EXPECT_EQ(child.out, "0 kept");
}

TEST(Traceback, OtherwiseEndsTheProgram) {
  const auto with_code = [](const int32_t* code) {
    return run_child(
        [=] {
          mark_shut_down();
          tracebackqq_("bye", code, nullptr, nullptr, 3);
          // Reached if the traceback returns after all; the child would then end by SIGABRT and
          // not with the expected status.
          std::abort();
        },
        without_tracebacks());
  };
  const int32_t three = 3;
  EXPECT_EQ(with_code(&three).status, 3);
  // A null code means status 0, not a return to the caller.
  EXPECT_EQ(with_code(nullptr).status, 0);
  EXPECT_EQ(with_code(nullptr).err, "bye\n" + shut_down_mark);
}

TEST(Traceback, AVerboseOneDumpsTheContextOfASignal) {
  siginfo_t info = {};
  info.si_signo = SIGFPE;
  ucontext_t context = {};
  context.uc_mcontext.gregs[REG_RCX] = 0xC;
  context.uc_mcontext.gregs[REG_TRAPNO] = 16;
  // The parts are stored lowest first and printed highest first: 1, 2, 3, 4 becomes
  // 0004000300020001. The XMM register below is reversed in the same way.
  context.__fpregs_mem._st[7] = {{1, 2, 3, 4}, 0x3FFF, {}};
  context.__fpregs_mem._xmm[15] = {{1, 2, 3, 0xA}};
  const for_excpt_record record = {&info, &context, 0};
  const auto traceback = [&] {
    std::vector<char> buffer(TBK_BUFFER_SIZE);
    // The rest of the buffer is zero, so it holds the string ">". The traceback must be appended
    // to it, not written over it.
    buffer[0] = '>';
    EXPECT_EQ(tbk_stack_trace(&record, buffer.data()), 0);
    return std::string(buffer.data());
  };
  EXPECT_THAT(traceback(), StartsWith(">" + traceback_heading));
  EXPECT_THAT(traceback(), HasSubstr(" in main"));

  // Set after the plain tracebacks above, in the same process, so the variable must be looked up
  // again on a later call.
  setenv("TBK_ENABLE_VERBOSE_STACK_TRACE", "yes", true);
  const std::string verbose = traceback();
  EXPECT_THAT(verbose, StartsWith(">\nHex Dump of User Context at Exception:\n\n"));
  for (const std::string& piece : std::vector<std::string>{
           "\nRDX:     0000000000000000  RCX:     000000000000000C\n",
           "\nTRAPNO:  0000000000000010\n\n\n\nIn-Memory Floating Point Control Registers:\n",
           "\n 7           3FFF  0004000300020001\n",
           "\n XMM15    0000000A 00000003 00000002 00000001\n",
           "\nUC_LINK: 0000000000000000\n" + traceback_heading}) {
    EXPECT_THAT(verbose, HasSubstr(piece));
  }
  const std::string heading = "Floating Point Register Stack From Machine Context:\n";
  EXPECT_THAT(verbose, Not(HasSubstr(heading)));
  // The register stack section depends on this pointer, which was null until now, while the
  // in-memory registers were dumped without it.
  context.uc_mcontext.fpregs = &context.__fpregs_mem;
  EXPECT_THAT(traceback(), HasSubstr(heading));
  // Later tests in this process would otherwise get verbose tracebacks.
  unsetenv("TBK_ENABLE_VERBOSE_STACK_TRACE");
}

}  // namespace
