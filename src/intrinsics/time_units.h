// How the units of time divide one another.
#pragma once

namespace tavrun {

inline constexpr int milliseconds_per_second = 1'000;
inline constexpr int microseconds_per_second = 1'000'000;
inline constexpr int seconds_per_minute = 60;
inline constexpr int minutes_per_hour = 60;
inline constexpr int minutes_per_day = 24 * minutes_per_hour;
inline constexpr int seconds_per_day = minutes_per_day * seconds_per_minute;

}  // namespace tavrun
