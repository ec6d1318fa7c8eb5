# The form-text benchmarks read the component tests' fixture classes.
target_sources(bench_rtl PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/rtl/ComponentFixtures.cpp)
