/*
 * Opens a parallel region whose implicit closing barrier holds the caller.
 */
#include "openmp_team.h"

#include <omp.h>

namespace support {

void in_openmp_team(int threads, const std::function<void(int member)>& work) {
#pragma omp parallel num_threads(threads)
  work(omp_get_thread_num());
}

}  // namespace support
