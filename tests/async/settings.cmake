# The thread functions are sought behind the library, so loading the C library first hides them.
if(NOT TAVRUN_SANITIZE)
  add_executable(without_threads ${CMAKE_CURRENT_LIST_DIR}/without_threads.cpp)
  target_link_libraries(without_threads PRIVATE test_main)
  target_precompile_headers(without_threads REUSE_FROM test_main)
  add_dependencies(async_tests without_threads)
  add_test(NAME async.WithoutThreads COMMAND without_threads)
  set_tests_properties(async.WithoutThreads PROPERTIES ENVIRONMENT LD_PRELOAD=libc.so.6)
endif()
