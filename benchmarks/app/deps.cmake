# The transfer benchmark talks to the tests' simulated radio.
target_sources(bench_app PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/SimulatedRadio.cpp)
