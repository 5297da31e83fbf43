add_dependencies(core_tests catalog demo)
target_compile_definitions(core_tests PRIVATE
  GENCAT="${GENCAT}" BUILT_CATALOG="${PROJECT_BINARY_DIR}/tavrun_msg.cat")

# The example has debug information, so its traceback names source lines.
add_test(NAME core.Example.RunsAndTracesBack COMMAND demo)
set_tests_properties(core.Example.RunsAndTracesBack PROPERTIES PASS_REGULAR_EXPRESSION
  "STAT=151.* in show_callers at demo.c:[0-9]+\n[^\n]* in main at demo.c:[0-9]+\n")

if(NOT TAVRUN_SANITIZE)
  add_test(NAME core.Shape.Library
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-library $<TARGET_FILE:tavrun>)
  add_test(NAME core.Shape.Headers
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-headers ${PROJECT_SOURCE_DIR}/include
                   ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
endif()

add_test(NAME core.Docs.TheListOfMessagesIsCurrent
         COMMAND sh -c "$<TARGET_FILE:print_messages> --markdown | diff - message-list.md"
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/docs)
