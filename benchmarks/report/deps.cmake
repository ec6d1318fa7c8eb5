# The benchmarks build their reports (and open previews of them) with the
# report tests' builders.
target_sources(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/tests/report/EngineTestReport.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/report/ProgramLayoutReport.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/report/PreviewFixture.cpp)

# They write PNG files with zlib (tests/support/PngFiles.h).
pkg_check_modules(VXN_BENCH_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(bench_report PRIVATE PkgConfig::VXN_BENCH_ZLIB)
