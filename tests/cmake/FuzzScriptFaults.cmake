# scripts/fuzz.sh over three stand-in targets, the first of which finds
# something: every target must still run, the run must end with a summary
# naming the target and the input it kept, and its status must be a failure.
#   cmake -DVXN_SOURCE_DIR=<root> -DVXN_WORK_DIR=<scratch folder> -P FuzzScriptFaults.cmake
cmake_minimum_required(VERSION 3.25)

set(build "${VXN_WORK_DIR}/build")
file(REMOVE_RECURSE "${VXN_WORK_DIR}")
file(MAKE_DIRECTORY "${build}")

# A stand-in target notes that it ran; one that fails keeps an input where
# libFuzzer keeps one and ends as libFuzzer does after a crash.
function(target name fails)
  set(text "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -artifact_prefix=*) p=\"\${a#-artifact_prefix=}\";; esac; done\n")
  string(APPEND text "echo ${name} >> \"${build}/ran.txt\"\n")
  if(fails)
    string(APPEND text "echo input > \"\${p}crash-${name}\"\necho '==1==ERROR: deadly signal'\nexit 70\n")
  endif()
  file(WRITE "${build}/fuzz_x_${name}" "${text}")
  file(CHMOD "${build}/fuzz_x_${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
target(alpha TRUE)
target(beta FALSE)
target(gamma FALSE)

execute_process(COMMAND ${CMAKE_COMMAND} -E env VXN_FUZZ_BUILD=${build} VXN_FUZZ_NO_BUILD=1
                        bash ${VXN_SOURCE_DIR}/scripts/fuzz.sh 1 fuzz_x_ 100
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "a run in which a target found something succeeded:\n${out}")
endif()
file(READ "${build}/ran.txt" ran)
if(NOT ran STREQUAL "alpha\nbeta\ngamma\n")
  message(FATAL_ERROR "not every target ran (ran: ${ran}):\n${out}")
endif()
if(NOT out MATCHES "1 found something" OR NOT out MATCHES "fuzz_x_alpha \\(exit 70\\): [^\n]*/artifacts/fuzz_x_alpha/crash-alpha")
  message(FATAL_ERROR "the summary does not name the target and its input:\n${out}")
endif()

# Without a finding the run succeeds; a filter that matches nothing fails.
file(REMOVE "${build}/fuzz_x_alpha" "${build}/ran.txt")
execute_process(COMMAND ${CMAKE_COMMAND} -E env VXN_FUZZ_BUILD=${build} VXN_FUZZ_NO_BUILD=1
                        bash ${VXN_SOURCE_DIR}/scripts/fuzz.sh 1 fuzz_x_ 100
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a clean run failed:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env VXN_FUZZ_BUILD=${build} VXN_FUZZ_NO_BUILD=1
                        bash ${VXN_SOURCE_DIR}/scripts/fuzz.sh 1 no_such_target 100
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "a filter that matches no target succeeded:\n${out}${err}")
endif()
