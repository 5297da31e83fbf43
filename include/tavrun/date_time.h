/* The calendar, the wall clock and the processor time. Dates and times are local. */
#ifndef TAVRUN_DATE_TIME_H
#define TAVRUN_DATE_TIME_H

#include "tavrun/real_kinds.h"

TAVRUN_BEGIN_API

/* DATE_AND_TIME. Any address may be null. Writes CCYYMMDD, hhmmss.sss and the zone (+0530; UTC is
 * -0000) without padding; a variable too short for that is message 175, 176 or 177. `values` is
 * eight integers of 2, 4 or 8 bytes (any other kind is left alone): year, month, day, minutes ahead
 * of UTC, hour, minute, second, millisecond. */
void for_date_and_time(char* date, int32_t date_length, char* time, int32_t time_length, char* zone,
                       int32_t zone_length, void* values, int32_t values_kind);

/* SYSTEM_CLOCK for integers of 2, 4 or 8 bytes; 0 for any other kind. */
int64_t for_system_clock_count(int32_t kind);
int64_t for_system_clock_rate(int32_t kind);
int64_t for_system_clock_max(int32_t kind);

/* DATE (05-Jan-26) and TIME (hh:mm:ss), cut or padded with blanks. The numeric forms write 9 and 8
 * characters. */
void for_date(char* date, int32_t length);
void for_date_numeric(char* date);
void for_time(char* time, int32_t length);
void for_time_numeric(char* time);

/* IDATE. The year has two digits. */
void for_idate(int16_t* month, int16_t* day, int16_t* year);
void for_jdate(int32_t* month, int32_t* day, int32_t* year);
void for_kdate(int64_t* month, int64_t* day, int64_t* year);

/* SECNDS: the seconds since midnight less *since, allowing for one midnight in between. */
float for_secnds(const float* since);
double for_secnds_t(const double* since);
void for_secnds_x(for_real16* result, const for_real16* since);

/* CPU_TIME: the user and system time of the process, in seconds. */
void for_cpusec(float* seconds);
void for_cpusec_t(double* seconds);
void for_cpusec_x(for_real16* seconds);

/* MCLOCK: the user time of the process and all the time of its ended children, in milliseconds;
 * -1 when that is not available. */
int32_t mclock_(void);

TAVRUN_END_API

#endif /* TAVRUN_DATE_TIME_H */
