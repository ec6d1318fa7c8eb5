# Tests write PNG files with zlib (tests/support/PngFiles.h).
pkg_check_modules(VXN_TEST_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(test_${label} PRIVATE PkgConfig::VXN_TEST_ZLIB)
