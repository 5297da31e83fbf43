add_dependencies(format_tests demo)
add_test(NAME format.Example.WritesATableAndReportsItsBadField COMMAND demo)
set_tests_properties(format.Example.WritesATableAndReportsItsBadField PROPERTIES
  PASS_REGULAR_EXPRESSION "   2    0.500000\n[^\n]*\nRow 3: IOSTAT=64, input conversion error")
