/* What every header of the ABI needs in order to compile as C11 and as C++20. */
#ifndef TAVRUN_API_H
#define TAVRUN_API_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

/* Declarations between these two have C linkage and are exported. Nothing else is. */
#ifdef __cplusplus
#define TAVRUN_BEGIN_API _Pragma("GCC visibility push(default)") extern "C" {
#define TAVRUN_END_API \
  }                    \
  _Pragma("GCC visibility pop")
#else
#define TAVRUN_BEGIN_API _Pragma("GCC visibility push(default)")
#define TAVRUN_END_API _Pragma("GCC visibility pop")
#endif

#define TAVRUN_NORETURN __attribute__((noreturn))

#endif /* TAVRUN_API_H */
