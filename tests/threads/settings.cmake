# The team of an OpenMP run time is started by its own code, not by the test's: only the file that
# forms it is compiled for OpenMP.
set(openmp_sources ${CMAKE_CURRENT_LIST_DIR}/openmp_team.cpp)
target_sources(threads_tests PRIVATE ${openmp_sources})
set_source_files_properties(${openmp_sources} PROPERTIES COMPILE_OPTIONS -fopenmp
                                                         SKIP_PRECOMPILE_HEADERS ON)
target_link_options(threads_tests PRIVATE -fopenmp)

# Each page of a large frame is touched as it is allocated, so that an overflow meets the guard page.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/stack_overflow_test.cpp PROPERTIES
                            COMPILE_OPTIONS -fstack-clash-protection)
