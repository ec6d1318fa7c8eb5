# The clang check on a small library: one source that only g++ accepts, two
# that each compile but define the same file-local name, and two that each
# compile but together break a header (a macro of the first renames what the
# header the second includes declares), so the unit of all five fails and
# must be split until each source is judged on its own. The check must name
# the first source and none of the others.
#   cmake -DVXN_WORK_DIR=<scratch folder> -DVXN_CHECK=<VxnClangCheck.cmake> -DVXN_CLANG=<clang++>
#         -P ClangCheckFaults.cmake
cmake_minimum_required(VERSION 3.25)

set(tree "${VXN_WORK_DIR}/tree")
file(REMOVE_RECURSE "${VXN_WORK_DIR}")
function(put path text)
  file(WRITE "${tree}/${path}" "${text}\n")
endfunction()

# An initialised variable-length array: a g++ extension.
put(lib/GccOnly.cpp "int Count(int n) { int c[n] = {}; return c[0]; }")
put(lib/One.cpp "namespace { int Shared() { return 1; } }\nint One() { return Shared(); }")
put(lib/Two.cpp "namespace { int Shared() { return 2; } }\nint Two() { return Shared(); }")
put(lib/Value.h "int Value();")
put(lib/Macro.cpp "#define Value 1\nint Macro() { return Value; }")
put(lib/UsesValue.cpp "#include \"lib/Value.h\"\nint Value() { return 2; }")

set(entries "")
foreach(name GccOnly One Two Macro UsesValue)
  set(file "${tree}/lib/${name}.cpp")
  list(APPEND entries "{\"directory\": \"${tree}\", \"command\": \"c++ -std=c++20 -I${tree} -o ${name}.o -c ${file}\", \"file\": \"${file}\"}")
endforeach()
list(JOIN entries ",\n" entries)
file(WRITE "${VXN_WORK_DIR}/compile_commands.json" "[\n${entries}\n]\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DVXN_SOURCE_DIR=${tree}
                        -DVXN_COMPILE_COMMANDS=${VXN_WORK_DIR}/compile_commands.json -DVXN_FOLDER=lib
                        -DVXN_WORK_DIR=${VXN_WORK_DIR}/work -DVXN_CLANG=${VXN_CLANG} -P ${VXN_CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a source that clang does not compile:\n${out}")
endif()
string(FIND "${out}" "clang does not compile:" at)
if(NOT at LESS 0)
  string(SUBSTRING "${out}" ${at} -1 verdict)
  string(FIND "${verdict}" "${tree}/lib/GccOnly.cpp" at)
endif()
if(at LESS 0)
  message(FATAL_ERROR "the check did not name lib/GccOnly.cpp:\n${out}")
endif()
foreach(name One Two Macro UsesValue)
  string(FIND "${out}" "lib/${name}.cpp" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the check named lib/${name}.cpp, which compiles on its own:\n${out}")
  endif()
endforeach()
