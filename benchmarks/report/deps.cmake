# The benchmarks build their reports (and open previews of them) with the
# report tests' builders.
target_sources(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/tests/report/EngineTestReport.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/report/ProgramLayoutReport.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/report/PreviewFixture.cpp)
