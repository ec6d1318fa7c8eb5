# The benchmarks build their reports with the report tests' builders.
target_sources(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/tests/report/EngineTestReport.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/report/ProgramLayoutReport.cpp)
