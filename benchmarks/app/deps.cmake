# The transfer benchmark talks to the tests' simulated radio.
target_sources(bench_app PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/SimulatedRadio.cpp)
# The start-up benchmark launches the program itself on a virtual X server
# and reads its main window's picture from outside.
add_dependencies(bench_app vxn)
target_compile_definitions(bench_app PRIVATE VXN_PROGRAM_PATH="$<TARGET_FILE:vxn>")
pkg_check_modules(VXN_BENCH_X11 REQUIRED IMPORTED_TARGET x11 xext xdamage xfixes)
target_link_libraries(bench_app PRIVATE PkgConfig::VXN_BENCH_X11)
# The floor the start-up benchmark sets the program's first frame against:
# the least SDL2 program that shows one window.
add_executable(bench_sdl_floor ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/app/floor/SdlFloor.cpp)
target_link_libraries(bench_sdl_floor PRIVATE PkgConfig::SDL2)
add_dependencies(bench_app bench_sdl_floor)
target_compile_definitions(bench_app PRIVATE VXN_FLOOR_PATH="$<TARGET_FILE:bench_sdl_floor>")
