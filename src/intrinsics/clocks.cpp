// The clocks that programs time themselves with: SYSTEM_CLOCK, CPU_TIME and MCLOCK.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>

#include "intrinsics/arguments.h"
#include "intrinsics/time_units.h"
#include "tavrun/date_time.h"

namespace tavrun {
namespace {

// Reports wall-clock counts and used processor time in the units that callers expect. The size in
// bytes of the caller's integer selects a tick rate and a maximum, and the count is derived from
// that same pair, so count, rate and maximum must be asked for with one kind to fit together. An
// unsupported kind answers 0 to all three. The processor-time functions are independent of this
// and keep no state.
struct SystemClock {
  int64_t rate;
  int64_t max;
};

constexpr SystemClock system_clock_of(int32_t kind) {
  switch (kind) {
    case sizeof(int16_t): return {1'000, INT16_MAX};
    case sizeof(int32_t): return {10'000, INT32_MAX};
    case sizeof(int64_t): return {1'000'000, INT64_MAX};
    default: return {0, 0};
  }
}

// The count starts again after the last whole second that it can hold.
template <typename Integer>
int64_t system_clock_count() {
  constexpr SystemClock clock = system_clock_of(sizeof(Integer));
  timeval now = {};
  gettimeofday(&now, nullptr);
  // For int16_t, 32767 / 1000 gives 32 whole seconds, so the count runs from 0 to 31999 and second
  // 33 gives 1000 again. Taking the remainder before multiplying also keeps the product within
  // range.
  return now.tv_sec % (clock.max / clock.rate) * clock.rate +
         now.tv_usec / (microseconds_per_second / clock.rate);
}

// The seconds and the microseconds are each rounded to `Part` before they are added.
template <typename Part>
double cpu_seconds() {
  rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  // User and system time are added as integers, before any rounding.
  const auto seconds = Part(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
  const auto microseconds = Part(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  return double{seconds} + double{microseconds} / microseconds_per_second;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

int64_t for_system_clock_count(int32_t kind) {
  switch (kind) {
    case sizeof(int16_t): return system_clock_count<int16_t>();
    case sizeof(int32_t): return system_clock_count<int32_t>();
    case sizeof(int64_t): return system_clock_count<int64_t>();
    default: return 0;
  }
}

int64_t for_system_clock_rate(int32_t kind) { return system_clock_of(kind).rate; }
int64_t for_system_clock_max(int32_t kind) { return system_clock_of(kind).max; }

// Rounding the parts to float can give another result than rounding the double sum once.
void for_cpusec(float* seconds) { *seconds = float(cpu_seconds<float>()); }
void for_cpusec_t(double* seconds) { *seconds = cpu_seconds<double>(); }
void for_cpusec_x(for_real16* seconds) { put(seconds, cpu_seconds<double>()); }

int32_t mclock_() {
  tms used;
  if (times(&used) == clock_t(-1)) return -1;
  const int64_t ticks = used.tms_utime + used.tms_cutime + used.tms_cstime;
  // Multiplying first keeps the precision: 250 ticks at 100 a second are 2500 milliseconds, while
  // 250 / 100 would drop half a second.
  return int32_t(ticks * milliseconds_per_second / sysconf(_SC_CLK_TCK));
}
