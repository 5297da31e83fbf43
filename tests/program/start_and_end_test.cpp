// This program also plays the coarray and OpenMP run times, and places its own COMMON blocks.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <csignal>

#include "support/dynamic_common.h"
#include "support/reports.h"
#include "support/scratch_folder.h"
#include "support/unit_io.h"
#include "tavrun/diagnostics.h"
#include "tavrun/program.h"
#include "tavrun/stop.h"

namespace {

// The hooks below serve every child of this program, so they stay silent until a test turns them
// on.
bool hooks_speak = false;
void (*inside_allocator)() = [] {};
// One block serves both allocating hooks, so its address tells a test that a hook was used. The
// freeing hook has nothing to give back.
alignas(16) char own_storage[64];

void say(const char* what) {
  if (hooks_speak) std::fprintf(stderr, "%s\n", what);
}

}  // namespace

extern "C" {

// Takes the first argument for itself.
void for_rtl_ZOLM_INIT(int32_t* argc, char*** argv, void (*issue)(uint32_t, int32_t, ...)) {
  issue(400, 1, "coarrays start");
  // Changes the caller's count and pointer in place: "launcher program" with a count of 2 becomes
  // "program" with a count of 1.
  --*argc;
  ++*argv;
}

void for_rtl_ZOLM_FINALIZE() { say("coarrays end"); }

void* zurt_sharable_malloc(size_t) {
  inside_allocator();
  say("sharable malloc");
  return own_storage;
}

void zurt_sharable_free(void*) { say("sharable free"); }

int32_t _FTN_ALLOC(void** block, int64_t* size, char* name) {
  // Leaves the name and size that were asked for as text in the block itself, where the test can
  // read them.
  std::snprintf(own_storage, sizeof own_storage, "%s %ld", name, *size);
  *block = own_storage;
  return 0;
}
}

namespace {

using namespace support;

TEST(StartUp, SavesTheCommandLineOnceAsTheHookLeftIt) {
  const auto child = run_child([] {
    char first[] = "launcher", second[] = "program";
    char* argv[] = {first, second, nullptr};
    int32_t argc = 2;
    for_rtl_init_(&argc, argv);
    // The hook runs again, as its second message shows, but the command line saved by the first
    // call stays.
    for_rtl_init_(&argc, argv + 1);
    std::printf("%d %s", for__l_argc, for__a_argv[0]);
  });
  EXPECT_EQ(child.out, "1 program");
  EXPECT_EQ(child.err, "vostra: coarrays start\nvostra: coarrays start\n");
}

TEST(StartUp, LeavesSignalsAloneWhereAsked) {
  const auto ignoring = run_child(
      [] {
        // Ignored before the start-up, SIGINT and SIGQUIT remain so and pass without a word.
        // SIGTERM gets the library's handler all the same and ends the child.
        for (int signal : {SIGINT, SIGQUIT, SIGTERM}) std::signal(signal, SIG_IGN);
        for_rtl_init_(nullptr, nullptr);
        for (int signal : {SIGINT, SIGQUIT, SIGTERM}) std::raise(signal);
      },
      without_tracebacks());
  EXPECT_EQ(ignoring.err, "vostra: error (78): process killed (SIGTERM)\n");

  const auto unhandled = run_child(
      [] {
        for_rtl_init_(nullptr, nullptr);
        // With FOR_IGNORE_EXCEPTIONS set no handler steps in, so the signal itself ends the child.
        std::raise(SIGTERM);
      },
      {.env = {{"FOR_IGNORE_EXCEPTIONS", "true"}}});
  EXPECT_EQ(unhandled.signal, SIGTERM);
}

// Compares device and inode, which tell whether a descriptor leads to this file whatever name it
// was opened by. A closed descriptor fails fstat and is passed over.
bool is_standard_descriptor(const char* path) {
  struct stat file = {}, stream = {};
  stat(path, &file);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino)
      return true;
  }
  return false;
}

// As some launchers start a program. The data file must not take the place of a stream.
TEST(StartUp, NoFileTakesTheDescriptorOfAClosedStandardStream) {
  constexpr int in = STDIN_FILENO, out = STDOUT_FILENO, err = STDERR_FILENO;
  const std::vector<int> closings[] = {{err}, {in}, {out}, {in, out, err}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE(testing::PrintToString(closed));
    const auto child = run_child([&] {
      // A newly opened file gets the lowest free descriptor. Unless the start-up fills the gap
      // first, data.txt would become, say, descriptor 2 and collect the error messages.
      for (int fd : closed) close(fd);
      for_rtl_init_(nullptr, nullptr);
      fortran::open_unit(10, {{FOR_KEY_FILE, "data.txt"}, {FOR_KEY_STATUS, "REPLACE"}});
      fortran::write_line(10, "data");
      // The extra line is how the child reports the mistake: the parent compares the whole file
      // with "data\n".
      if (is_standard_descriptor("data.txt")) fortran::write_line(10, "on a standard descriptor");
      // Writes by way of units, a diagnostic and STOP. None of it may turn up in data.txt or
      // change the status 0, even with all three streams closed.
      for (int32_t unit : {FOR_UNIT_PRINT, FOR_UNIT_STDERR}) fortran::write_line(unit, "line");
      for__issue_diagnostic(11, 0);
      for_stop("done", 4);
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(file_bytes("data.txt"), "data\n");
  }
}

TEST(ShutDown, ReportsTheCountsAskedForEachTimeAndThenEndsTheCoarrays) {
  const auto child = run_child([] {
    hooks_speak = true;
    // Inexact is not in the mask, so its count of 5 is never reported.
    for__l_fpe_mask = FOR_FPE_COUNT_UNDERFLOW | FOR_FPE_COUNT_OVERFLOW | FOR_FPE_COUNT_DIVIDE |
                      FOR_FPE_COUNT_INVALID;
    for__l_undcnt = 1, for__l_ovfcnt = 2, for__l_div0cnt = 3, for__l_invcnt = 4, for__l_inecnt = 5;
    // Being 3 at the end, the status shows that the result of the first shut-down and
    // for__l_exit_termination add up to 1.
    const int32_t status = for_rtl_finish_() + 2 + for__l_exit_termination;
    // for_exit shuts down a second time. The three counts cleared here stay silent, while the
    // invalid count, left at 4, is reported again.
    for__l_undcnt = for__l_ovfcnt = for__l_div0cnt = 0;
    for_exit(&status);
  });
  EXPECT_EQ(child.status, 3);
  EXPECT_EQ(child.err,
            "vostra: info (300): 1 floating underflow traps\n"
            "vostra: info (298): 2 floating overflow traps\n"
            "vostra: info (299): 3 floating divide-by-zero traps\n"
            "vostra: info (297): 4 floating invalid traps\n"
            "coarrays end\n"
            "vostra: info (297): 4 floating invalid traps\n"
            "coarrays end\n");
}

TEST(Reentrancy, CanOnlyBeInquiredOrReset) {
  const int32_t inquire = FOR_REENTRANCY_INQUIRE, other = 1;
  for__reentrancy_mode = 2;
  EXPECT_EQ(for_set_reentrancy(&inquire), 2);
  // A request that is not an inquiry returns the old mode, 2, but sets FOR_REENTRANCY_NONE rather
  // than the 1 that was passed, as the next inquiry shows.
  EXPECT_EQ(for_set_reentrancy(&other), 2);
  EXPECT_EQ(for_set_reentrancy(&inquire), FOR_REENTRANCY_NONE);
}

TEST(Reentrancy, BlockedSignalsWaitForTheMaskToComeBack) {
  const auto child = run_child([] {
    sigset_t saved;
    for__disable_asynch_deliv_private(&saved);
    // Blocked, the signal stays pending while the text is written. Restoring the mask delivers it,
    // and without the library's start-up its default action ends the child.
    std::raise(SIGTERM);
    std::fputs("still here", stderr);
    for__enable_asynch_deliv_private(saved);
  });
  EXPECT_EQ(child.err, "still here");
  EXPECT_EQ(child.signal, SIGTERM);
}

ChildResult allocate_sharable(void (*meanwhile)(), for_alloc_flags more = 0) {
  return run_child(
      [=] {
        for_rtl_init_(nullptr, nullptr);
        hooks_speak = true;
        inside_allocator = meanwhile;
        void* array = nullptr;
        // The same flags go to both calls, because they decide which heap the storage belongs to.
        for_allocate(8, &array, FOR_ALLOC_SHARABLE | more);
        for_deallocate(array, FOR_ALLOC_SHARABLE | more);
      },
      without_tracebacks());
}

TEST(Allocator, StorageGoesBackToTheHeapThatItCameFrom) {
  EXPECT_EQ(allocate_sharable([] {}).err, "sharable malloc\nsharable free\n");
  // Asking for page alignment takes the storage from elsewhere, so neither sharable hook may
  // speak, on freeing as little as on allocating.
  EXPECT_EQ(allocate_sharable([] {}, FOR_ALLOC_PAGE_ALIGNED).err, "");
}

TEST(Allocator, ASignalWaitsUntilItReturnsButAFaultCannot) {
  // The signal is raised before the hook speaks, yet "sharable malloc" comes first: the handling
  // was put off until the allocator had returned. A trap cannot be put off and gives its status
  // 168 at once.
  EXPECT_EQ(allocate_sharable([] { std::raise(SIGTERM); }).err,
            "sharable malloc\nvostra: error (78): process killed (SIGTERM)\ncoarrays end\n");
  EXPECT_EQ(allocate_sharable([] { __builtin_trap(); }).status, 168);
}

TEST(Allocator, AProgramMayPlaceItsCommonBlocks) {
  // The 10 bytes of the block are asked for as 16, the size that the hook wrote behind the name.
  EXPECT_EQ(enter_with_common("P", "BLOCK", 10), own_storage);
  EXPECT_STREQ(own_storage, "BLOCK 16");
}

}  // namespace
