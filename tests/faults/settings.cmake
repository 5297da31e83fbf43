target_sources(faults_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/injection.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/file_kinds.cpp)
