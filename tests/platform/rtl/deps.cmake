# The start's heap stretch is checked in a program of its own whose malloc is
# the C library's: the test executables' sanitizers put their own in its
# place. It is built without them from the two modules it runs (the unused
# rest of the system-call wrapper dropped at the link).
add_executable(heap_start_check ${CMAKE_CURRENT_SOURCE_DIR}/tests/platform/rtl/heap_start/HeapStartCheck.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/platform/rtl/PageAllocator.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/platform/rtl/SystemCalls.cpp)
target_include_directories(heap_start_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(heap_start_check PRIVATE -ffunction-sections -fdata-sections)
target_link_options(heap_start_check PRIVATE -Wl,--gc-sections)
vxn_test_tool(heap_start_check)
add_dependencies(test_${label} heap_start_check)
target_compile_definitions(test_${label} PRIVATE VXN_HEAP_START_CHECK="$<TARGET_FILE:heap_start_check>")
