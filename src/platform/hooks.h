// Functions of run times that a program may load beside this one. Each is null when it is absent.
#pragma once

#include "tavrun/api.h"

TAVRUN_BEGIN_API

// The coarray run time. The start hook may change the command line.
[[gnu::weak]] void for_rtl_ZOLM_INIT(int32_t* argc, char*** argv,
                                     void (*issue_diagnostic)(uint32_t, int32_t, ...));
[[gnu::weak]] void for_rtl_ZOLM_FINALIZE();

// The sharable heap of the OpenMP run time.
[[gnu::weak]] void* zurt_sharable_malloc(size_t size);
[[gnu::weak]] void zurt_sharable_free(void* block);

TAVRUN_END_API
