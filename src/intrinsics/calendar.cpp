// The local date and time of day: DATE_AND_TIME, DATE, TIME, IDATE and SECNDS.
#include <sys/time.h>

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "core/diagnostics.h"
#include "intrinsics/arguments.h"
#include "intrinsics/character_value.h"
#include "intrinsics/time_units.h"
#include "tavrun/date_time.h"

namespace tavrun {
namespace {

// Turns readings of the system clock into local dates and times, delivered as blank-padded text or
// as integers. Every conversion to local time goes through local_time, so a change of TZ shows at
// the next call. for_date_and_time takes a single reading and derives all its results from it, so
// they agree with each other. The separate date and time functions read the clock on their own, so
// a pair of calls can fall on two sides of midnight. secnds measures from local midnight and
// allows for one midnight passing in between.
constexpr int base_year = 1900;  // of tm_year
constexpr int unavailable_offset = -1;

// sizeof counts the closing nul of the pattern, hence the - 1: this width is 8.
constexpr int32_t date_width = sizeof "CCYYMMDD" - 1;
constexpr int32_t time_width = sizeof "hhmmss.sss" - 1;
constexpr int32_t zone_width = sizeof "+hhmm" - 1;
constexpr int32_t legacy_date_width = sizeof "dd-Mmm-yy" - 1;
constexpr int32_t legacy_time_width = sizeof "hh:mm:ss" - 1;

// In English whatever the locale.
constexpr char month_names[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

tm local_time(time_t seconds) {
  tzset();  // localtime_r alone would miss a change of TZ
  tm local = {};
  localtime_r(&seconds, &local);
  return local;
}

tm local_time_now() { return local_time(std::time(nullptr)); }

// From 0 to 1439; 13:05 gives 785.
int minute_of_day(const tm& time) { return time.tm_hour * minutes_per_hour + time.tm_min; }

// tm_year counts from 1900, so 2024 is stored as 124 and gives 24.
int year_of_century(const tm& date) { return date.tm_year % 100; }

int minutes_ahead_of_utc(time_t seconds, const tm& local) {
  tm utc = {};
  gmtime_r(&seconds, &utc);
  // The two dates are at most a day apart, so across New Year the years tell the difference.
  const int days =
      local.tm_year != utc.tm_year ? local.tm_year - utc.tm_year : local.tm_yday - utc.tm_yday;
  // Local 01:30 on 1 January against 20:00 UTC on 31 December gives 1440 + 90 - 1200 = 330
  // minutes, which is +0530. Day numbers alone would have put the two dates almost a year apart.
  return days * minutes_per_day + minute_of_day(local) - minute_of_day(utc);
}

template <typename... Values>
void assign_printed(char* variable, int32_t length, const char* format, Values... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  copy_blank_padded(variable, character_length(length), text);
}

void require_length(int32_t length, int32_t required, Status too_short) {
  // A variable longer than required is accepted.
  if (length < required) issue_severe(too_short, {length});
}

void assign_zone(char* zone, int offset) {
  if (offset == unavailable_offset) return copy_blank_padded(zone, zone_width, "");
  // The sign is printed separately, so hours and minutes are split from the absolute value: -210
  // becomes 3 and 30, printed as -0330.
  const int minutes = std::abs(offset);
  assign_printed(zone, zone_width, "%c%02d%02d", offset > 0 ? '+' : '-', minutes / minutes_per_hour,
                 minutes % minutes_per_hour);
}

template <typename Integer>
void assign_values(void* values, const tm& local, int offset, int milliseconds) {
  // With no known offset the field holds the negated maximum, -32767 for int16_t.
  const Integer ahead =
      offset == unavailable_offset ? -std::numeric_limits<Integer>::max() : offset;
  // The order of these eight fields is the layout that the caller reads, and `values` must have
  // room for all of them in a row. Months count from 0 in tm, hence the + 1.
  const int64_t fields[] = {local.tm_year + base_year,
                            local.tm_mon + 1,
                            local.tm_mday,
                            ahead,
                            local.tm_hour,
                            local.tm_min,
                            local.tm_sec,
                            milliseconds};
  std::copy(std::begin(fields), std::end(fields), static_cast<Integer*>(values));
}

template <typename Integer>
void idate(Integer* month, Integer* day, Integer* year) {
  // One reading serves all three results, so they belong to the same day.
  const tm local = local_time_now();
  *month = Integer(local.tm_mon) + 1;
  *day = Integer(local.tm_mday);
  *year = Integer(year_of_century(local));
}

template <typename Real>
Real secnds(Real since) {
  timeval now;
  if (gettimeofday(&now, nullptr) != 0) return 0;
  const tm local = local_time(now.tv_sec);
  // Late in the day this needs 17 bits, which leaves a float steps of 1/128 second. That is why
  // the order of the sum below matters.
  const Real whole = minute_of_day(local) * seconds_per_minute + local.tm_sec;
  // A reading of 0 or 1 microsecond counts as no fraction.
  const Real fraction = now.tv_usec > 1 ? Real(now.tv_usec) / microseconds_per_second : 0;
  // The narrower kinds subtract first, so that the fraction is not rounded away.
  const Real elapsed =
      std::same_as<Real, for_real16> ? whole + fraction - since : whole - since + fraction;

  // `since` is a rounded reading and may seem to lie just ahead. That is not a passed midnight.
  using Threshold = std::conditional_t<std::same_as<Real, double>, double, float>;
  // Without this an elapsed time of -0.004 would be taken for a new day and come out as nearly
  // 86400.
  if (elapsed > Threshold(-0.1) && elapsed < Threshold(1e-7)) return 0;
  // A start at 86390 read again at 5 gives -86385, and adding a day makes it 15. Longer spans lose
  // their whole days.
  return elapsed < 0 ? elapsed + seconds_per_day : elapsed;
}

}  // namespace
}  // namespace tavrun

using namespace tavrun;

void for_date_and_time(char* date, int32_t date_length, char* time, int32_t time_length, char* zone,
                       int32_t zone_length, void* values, int32_t values_kind) {
  timeval now = {};
  gettimeofday(&now, nullptr);
  const tm local = local_time(now.tv_sec);
  // The division truncates, so 999999 microseconds give 999. Rounding could reach 1000, which does
  // not fit the three digits printed below.
  const int milliseconds = int(now.tv_usec * milliseconds_per_second / microseconds_per_second);
  const int offset = minutes_ahead_of_utc(now.tv_sec, local);

  // A null address means that the caller did not ask for this result; each of the four is tested
  // on its own.
  if (date) {
    require_length(date_length, date_width, msg::date_too_short);
    // Prints into the required width and not date_length, so the rest of a longer variable is left
    // alone.
    assign_printed(date, date_width, "%04d%02d%02d", local.tm_year + base_year, local.tm_mon + 1,
                   local.tm_mday);
  }
  if (time) {
    require_length(time_length, time_width, msg::time_too_short);
    assign_printed(time, time_width, "%02d%02d%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                   milliseconds);
  }
  if (zone) {
    require_length(zone_length, zone_width, msg::zone_too_short);
    assign_zone(zone, offset);
  }
  if (!values) return;
  // Any other kind leaves `values` untouched.
  switch (values_kind) {
    case sizeof(int16_t): return assign_values<int16_t>(values, local, offset, milliseconds);
    case sizeof(int32_t): return assign_values<int32_t>(values, local, offset, milliseconds);
    case sizeof(int64_t): return assign_values<int64_t>(values, local, offset, milliseconds);
  }
}

void for_date(char* date, int32_t length) {
  const tm local = local_time_now();
  // The result has the form 05-Mar-24. tm_mon runs from 0 to 11 and indexes the names directly.
  assign_printed(date, length, "%02d-%s-%02d", local.tm_mday, month_names[local.tm_mon],
                 year_of_century(local));
}

void for_time(char* time, int32_t length) {
  const tm local = local_time_now();
  assign_printed(time, length, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

// No length comes with the address, so the variable must have room for the 9 characters assumed
// here, or 8 for the time.
void for_date_numeric(char* date) { for_date(date, legacy_date_width); }
void for_time_numeric(char* time) { for_time(time, legacy_time_width); }

void for_idate(int16_t* month, int16_t* day, int16_t* year) { idate(month, day, year); }
void for_jdate(int32_t* month, int32_t* day, int32_t* year) { idate(month, day, year); }
void for_kdate(int64_t* month, int64_t* day, int64_t* year) { idate(month, day, year); }

float for_secnds(const float* since) { return secnds(*since); }
double for_secnds_t(const double* since) { return secnds(*since); }
void for_secnds_x(for_real16* result, const for_real16* since) { put(result, secnds(at(since))); }
