# The benchmarks write PNG files with zlib (tests/support/PngFiles.h).
pkg_check_modules(VXN_BENCH_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(bench_${label} PRIVATE PkgConfig::VXN_BENCH_ZLIB)
