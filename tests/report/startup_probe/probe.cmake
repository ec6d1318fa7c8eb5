# A program that links the report library and references only its start-up;
# it must still read a report definition naming every report class.
add_executable(report_startup_probe ${CMAKE_CURRENT_LIST_DIR}/ReportStartupProbe.cpp)
target_link_libraries(report_startup_probe PRIVATE vxn_report)
target_compile_definitions(report_startup_probe PRIVATE
  VXN_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
add_test(NAME report_startup_probe COMMAND report_startup_probe)
set_tests_properties(report_startup_probe PROPERTIES LABELS report TIMEOUT 300)
