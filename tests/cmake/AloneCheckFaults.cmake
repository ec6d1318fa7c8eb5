# The check of sources compiled alone, on a small library of ten sources:
#  - Missing.cpp calls Value() without including lib/Value.h, which the other
#    sources include, so the header goes into the folder's precompiled header
#    and the unit of all sources compiles: the check must still fail it;
#  - Uses1..Uses9 include the header and compile, two of them defining the
#    same file-local name (which a unit of both could not compile).
# The check must name Missing.cpp and none of the others.
#   cmake -DVXN_WORK_DIR=<scratch folder> -DVXN_CHECK=<VxnAloneCheck.cmake> -DVXN_CXX=<compiler>
#         -P AloneCheckFaults.cmake
cmake_minimum_required(VERSION 3.25)

set(tree "${VXN_WORK_DIR}/tree")
file(REMOVE_RECURSE "${VXN_WORK_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/FaultTree.cmake")

put(lib/Value.h "int Value();")
put(lib/Missing.cpp "int Missing() { return Value(); }")
set(names Missing)
foreach(i RANGE 1 9)
  set(local "Local${i}")
  if(i LESS_EQUAL 2)
    set(local "Shared")
  endif()
  put(lib/Uses${i}.cpp "#include \"lib/Value.h\"\nnamespace { int ${local}() { return ${i}; } }\nint Uses${i}() { return ${local}() + Value(); }")
  list(APPEND names Uses${i})
endforeach()
# The include of the unity unit that has Missing.cpp after a source that
# includes the header.
set(unit "${tree}/unity_0_cxx.cxx")
set(text "")
foreach(name Uses3 Missing)
  string(APPEND text "#include \"${tree}/lib/${name}.cpp\"\n")
endforeach()
file(WRITE "${unit}" "${text}")

set(entries "{\"directory\": \"${tree}\", \"command\": \"c++ -std=c++20 -I${tree} -fsanitize=address -g1 -o u.o -c ${unit}\", \"file\": \"${unit}\"}")
foreach(name ${names})
  set(file "${tree}/lib/${name}.cpp")
  list(APPEND entries "{\"directory\": \"${tree}\", \"command\": \"c++ -std=c++20 -I${tree} -o ${name}.o -c ${file}\", \"file\": \"${file}\"}")
endforeach()
list(JOIN entries ",\n" entries)
file(WRITE "${VXN_WORK_DIR}/compile_commands.json" "[\n${entries}\n]\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DVXN_SOURCE_DIR=${tree}
                        -DVXN_COMPILE_COMMANDS=${VXN_WORK_DIR}/compile_commands.json -DVXN_FOLDER=lib
                        -DVXN_WORK_DIR=${VXN_WORK_DIR}/work -DVXN_CXX=${VXN_CXX} -P ${VXN_CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed sources that do not compile on their own:\n${out}")
endif()
string(FIND "${out}" "does not compile on its own:" at)
set(verdict "")
if(NOT at LESS 0)
  string(SUBSTRING "${out}" ${at} -1 verdict)
endif()
foreach(name Missing)
  string(FIND "${verdict}" "${tree}/lib/${name}.cpp" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not name lib/${name}.cpp:\n${out}")
  endif()
endforeach()
foreach(i RANGE 1 9)
  string(FIND "${verdict}" "lib/Uses${i}.cpp" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the check named lib/Uses${i}.cpp, which compiles on its own:\n${out}")
  endif()
endforeach()
# The precompiled header was made and held the header most sources reach.
file(GLOB pch "${VXN_WORK_DIR}/work/headers.h.?ch")
if(NOT pch)
  message(FATAL_ERROR "the check made no precompiled header:\n${out}")
endif()
file(READ "${VXN_WORK_DIR}/work/headers.h" pch_text)
string(FIND "${pch_text}" "#include \"lib/Value.h\"" at)
if(at LESS 0)
  message(FATAL_ERROR "the precompiled header does not hold lib/Value.h:\n${pch_text}")
endif()
