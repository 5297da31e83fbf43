// The thread functions, reached through pointers that are null until asynchronous I/O is set up.
#pragma once

#include <pthread.h>

#include "tavrun/api.h"

TAVRUN_BEGIN_API
extern int (*for__pthread_mutex_init_ptr)(pthread_mutex_t*, const pthread_mutexattr_t*);
extern int (*for__pthread_mutex_lock_ptr)(pthread_mutex_t*);
extern int (*for__pthread_mutex_unlock_ptr)(pthread_mutex_t*);
TAVRUN_END_API

namespace tavrun {

// Held while the stack-trace formatter runs.
inline constinit pthread_mutex_t for__aio_global_mutex = PTHREAD_MUTEX_INITIALIZER;

}  // namespace tavrun
