target_link_libraries(cvtas_tests PRIVATE mpfr)
