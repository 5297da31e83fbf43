// The calendar and the clocks. This file replaces the C library's clocks with ones a test can stop.
#include "tavrun/date_time.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include <optional>

#include "support/child.h"

namespace {

// While one of these is empty, the function that reads it asks the kernel. Once set it stays set,
// so a test that depends on a clock sets the one it needs first.
std::optional<timeval> stopped_at;
std::optional<rusage> stopped_usage;
std::optional<tms> stopped_ticks;

}  // namespace

// The definitions here take the place of the C library's functions of the same name, so their
// signatures must match the system headers, noexcept included.
int gettimeofday(timeval* now, void* zone) noexcept {
  // The raw system call is needed: calling gettimeofday by name would come back here without end.
  if (!stopped_at) return int(syscall(SYS_gettimeofday, now, zone));
  *now = *stopped_at;
  return 0;
}

time_t time(time_t* result) noexcept {
  // The kernel gets a null pointer so that the stopped and the running case share one store into
  // `result`.
  const time_t now = stopped_at ? stopped_at->tv_sec : syscall(SYS_time, nullptr);
  if (result) *result = now;
  return now;
}

int getrusage(__rusage_who_t who, rusage* usage) noexcept {
  if (!stopped_usage) return int(syscall(SYS_getrusage, who, usage));
  *usage = *stopped_usage;
  return 0;
}

clock_t times(tms* ticks) noexcept {
  if (!stopped_ticks) return syscall(SYS_times, ticks);
  *ticks = *stopped_ticks;
  return 0;
}

namespace {

using testing::ElementsAre;

constexpr time_t new_year_2026 = 1767225600;  // in UTC

// A POSIX zone string gives what must be added to local time to reach UTC, so "EAST-5:30" is ahead
// of UTC and "WEST3:30" behind it.
void stop_clock(const char* zone, time_t after_new_year, suseconds_t microseconds = 0) {
  setenv("TZ", zone, 1);
  stopped_at = {new_year_2026 + after_new_year, microseconds};
}

// The kind is passed as the element size, and the absent texts as null. Widening the results lets
// one expected list serve all kinds; an element left unwritten stays 99.
template <typename Integer>
std::vector<int64_t> values_now() {
  std::vector<Integer> values(8, 99);
  for_date_and_time(nullptr, 0, nullptr, 0, nullptr, 0, values.data(), sizeof(Integer));
  return {values.begin(), values.end()};
}

TEST(DateAndTime, GivesLocalTimeAndItsOffsetWithoutPadding) {
  const struct {
    const char* zone;
    time_t when;
    const char* text;
    std::vector<int64_t> values;
  } cases[] = {
      {"UTC0", 3723, "20260101?010203.045?-0000?", {2026, 1, 1, 0, 1, 2, 3, 45}},
      {"EAST-5:30", -1, "20260101?052959.045?+0530?", {2026, 1, 1, 330, 5, 29, 59, 45}},
      {"WEST3:30", 0, "20251231?203000.045?-0330?", {2025, 12, 31, -210, 20, 30, 0, 45}},
      {"WEST3:30", 31 * 86400, "20260131?203000.045?-0330?", {2026, 1, 31, -210, 20, 30, 0, 45}},
  };
  for (const auto& c : cases) {
    // 45999 microseconds are 45 milliseconds: the rest is cut off, not rounded to 46.
    stop_clock(c.zone, c.when, 45999);
    std::string text(26, '?');
    // Each length is one more than its text of 8, 10 or 5 characters. The '?' after each text
    // survives only if nothing is padded.
    for_date_and_time(&text[0], 9, &text[9], 11, &text[20], 6, nullptr, 4);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(values_now<int16_t>(), c.values);
    EXPECT_EQ(values_now<int32_t>(), c.values);
    EXPECT_EQ(values_now<int64_t>(), c.values);
  }
  // One-byte integers are not a supported kind for the values, so the array stays as it was.
  EXPECT_THAT(values_now<int8_t>(), testing::Each(99));
}

TEST(DateAndTime, AnOffsetOfMinusOneMeansUnavailable) {
  // This zone is one minute behind UTC, so its true offset is -1. The zone text then turns blank
  // and the fourth value becomes the negated largest integer of its kind, which is one above the
  // smallest.
  stop_clock("WEST0:01", 0);
  std::string zone = "?????";
  for_date_and_time(nullptr, 0, nullptr, 0, zone.data(), 5, nullptr, 0);
  EXPECT_EQ(zone, "     ");
  EXPECT_EQ(values_now<int16_t>()[3], -INT16_MAX);
  EXPECT_EQ(values_now<int64_t>()[3], -INT64_MAX);
}

TEST(DateAndTime, AShortVariableEndsTheProgram) {
  const struct {
    // In each case one length is a character short and the other two just suffice, so the status
    // and the message belong to that argument alone.
    int32_t date, time, zone;
    int status;
    const char* text;
  } cases[] = {{7, 10, 5, 175, "DATE argument to DATE_AND_TIME is too short (LEN=7)"},
               {8, 9, 5, 176, "TIME argument to DATE_AND_TIME is too short (LEN=9)"},
               {8, 10, 4, 177, "ZONE argument to DATE_AND_TIME is too short (LEN=4)"}};
  for (const auto& c : cases) {
    char text[10];
    // The routine ends the whole process, so it runs in a child and its exit status and error text
    // are examined here.
    const auto result = support::run_child(
        [&] { for_date_and_time(text, c.date, text, c.time, text, c.zone, nullptr, 0); });
    EXPECT_EQ(result.status, c.status);
    EXPECT_THAT(result.err, testing::HasSubstr(c.text));
  }
}

// The order is month, day and two-digit year. The caller has to stop the clock on 5 February 2026
// first.
template <typename Integer>
void expect_idate(void (*idate)(Integer*, Integer*, Integer*)) {
  Integer date[] = {-1, -1, -1};
  idate(&date[0], &date[1], &date[2]);
  EXPECT_THAT(date, ElementsAre(2, 5, 26));
}

TEST(LegacyDate, IsCutOrPaddedToTheVariable) {
  // 35 days and 3723 seconds after the new year is 5 February, 01:02:03 in UTC and 03:02:03 in
  // this zone.
  stop_clock("EAST-2", 35 * 86400 + 3723);
  const auto text_of = [](auto routine, auto... length) {
    std::string text(12, '?');
    routine(text.data(), length...);
    return text;
  };
  // The date has 9 characters, so a length of 11 adds two blanks and leaves the twelfth character
  // alone. The numeric entries take no length and write just the text; a length of -1 writes
  // nothing.
  EXPECT_EQ(text_of(for_date, 11), "05-Feb-26  ?");
  EXPECT_EQ(text_of(for_date, 4), "05-F????????");
  EXPECT_EQ(text_of(for_date_numeric), "05-Feb-26???");
  EXPECT_EQ(text_of(for_time, 9), "03:02:03 ???");
  EXPECT_EQ(text_of(for_time, -1), "????????????");
  EXPECT_EQ(text_of(for_time_numeric), "03:02:03????");
  expect_idate(for_idate);
  expect_idate(for_jdate);
  expect_idate(for_kdate);
}

TEST(Secnds, WrapsAtMidnightButNotForARoundingError) {
  // The clock stands 100 seconds past midnight UTC, which is 02:01:40 or 7300 seconds in this
  // zone. Since 7301 the difference is -1, taken as a wrap: 86400 - 1 = 86399. Since 7300.05 it is
  // only -0.05, which gives 0 and not almost a day.
  const struct {
    suseconds_t microseconds;
    float since, elapsed;
  } cases[] = {
      {250000, 0, 7300.25}, {250000, 7300, 0.25}, {0, 7301, 86399}, {0, 7300.05F, 0}, {1, 7300, 0}};
  for (const auto& c : cases) {
    stop_clock("EAST-2", 100, c.microseconds);
    const double since = c.since;
    __float128 quad = since;
    // The argument and the result are the same variable, so the routine must read one before it
    // writes the other.
    for_secnds_x(&quad, &quad);
    EXPECT_EQ(for_secnds(&c.since), c.elapsed);
    EXPECT_EQ(for_secnds_t(&since), c.elapsed);
    EXPECT_TRUE(quad == c.elapsed) << c.since;
  }
}

TEST(Secnds, DoesNotStepBackInTheLastMicrosecond) {
  // This is the largest fraction of a second. Losing it would give 5, earlier than readings taken
  // before it in the same second.
  stop_clock("UTC0", 5, 999999);
  __float128 quad = 0;
  for_secnds_x(&quad, &quad);
  EXPECT_DOUBLE_EQ(double(quad), 5.999999);
}

TEST(SystemClock, EachKindHasItsOwnRateAndPeriod) {
  // The large term is a multiple of both 32 and 214748, the whole seconds that fit INT16_MAX at
  // 1000 counts a second and INT32_MAX at 10000. Kinds 2 and 4 therefore see just 12.345678
  // seconds, as 12345 and 123456, while kind 8 counts all 687193612 seconds.
  stopped_at = {214748 * 32 * 100 + 12, 345678};
  const auto clock_of = [](int32_t kind) {
    return std::vector{for_system_clock_count(kind), for_system_clock_rate(kind),
                       for_system_clock_max(kind)};
  };
  EXPECT_THAT(clock_of(2), ElementsAre(12345, 1000, INT16_MAX));
  EXPECT_THAT(clock_of(4), ElementsAre(123456, 10000, INT32_MAX));
  EXPECT_THAT(clock_of(8), ElementsAre(687193612345678, 1000000, INT64_MAX));
  EXPECT_THAT(clock_of(1), ElementsAre(0, 0, 0));
}

TEST(ProcessorTime, CpuTimeCountsSystemTimeButMclockOnlyThatOfChildren) {
  stopped_usage.emplace();
  // 3.75 and 1.5 seconds add up to 5.25, which even a REAL(4) holds exactly.
  stopped_usage->ru_utime = {3, 750000};
  stopped_usage->ru_stime = {1, 500000};
  float single = 0;
  double wide = 0;
  __float128 quad = 0;
  for_cpusec(&single);
  for_cpusec_t(&wide);
  for_cpusec_x(&quad);
  EXPECT_THAT((std::vector<double>{single, wide, double(quad)}), testing::Each(5.25));

  const clock_t second = sysconf(_SC_CLK_TCK);
  // The four times are different powers of two, so the sum shows which were added: 1 + 4 + 8 = 13
  // seconds, or 13000 milliseconds, without the 2 of the process's own system time.
  stopped_ticks = {.tms_utime = second,
                   .tms_stime = 2 * second,
                   .tms_cutime = 4 * second,
                   .tms_cstime = 8 * second};
  EXPECT_EQ(mclock_(), 13000);
}

}  // namespace
