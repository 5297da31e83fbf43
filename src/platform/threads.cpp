#include "platform/threads.h"

int (*for__pthread_mutex_init_ptr)(pthread_mutex_t*, const pthread_mutexattr_t*) = nullptr;
int (*for__pthread_mutex_lock_ptr)(pthread_mutex_t*) = nullptr;
int (*for__pthread_mutex_unlock_ptr)(pthread_mutex_t*) = nullptr;
