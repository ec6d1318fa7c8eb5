# Compiles each source of one folder's library on its own, syntax and
# semantics only (no code). The sanitizer test build compiles the libraries
# several sources to a unit: a source that misses an include which an earlier
# source of its unit provides builds there, and stops the program's own build
# (scripts/run.sh), which compiles each source alone.
# Parsing headers is nearly all of a syntax check, so each folder compiles
# one precompiled header first: the standard library headers its sources
# name, and the project headers that at least nine in ten of its sources
# reach anyway. A source is checked with it only when it reaches every one of
# those project headers itself, so a missing project include still fails;
# the others, and every source that does not compile with it (a system header's
# macros may clash with it), are checked without it, and only a source that
# fails on its own fails the test. The flags are those of the folder's library
# in the test build's compile_commands.json, less the sanitizers and debug
# information.
#   cmake -DVXN_SOURCE_DIR=<root> -DVXN_COMPILE_COMMANDS=<file> -DVXN_FOLDER=<folder>
#         -DVXN_WORK_DIR=<scratch folder> -DVXN_CXX=<compiler> -P VxnAloneCheck.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT VXN_CXX)
  message(FATAL_ERROR "no compiler given (-DVXN_CXX)")
endif()

# The library's flags, from the first of its sources; without compiler, output,
# input, sanitizers and debug information.
set(prefix "${VXN_SOURCE_DIR}/${VXN_FOLDER}/")
string(LENGTH "${prefix}" prefix_length)
file(READ "${VXN_COMPILE_COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(flags "")
set(sources "")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  # A unit of several sources (the libraries' unity build) names its sources
  # in its includes.
  set(listed "${file}")
  if(file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
    file(STRINGS "${file}" listed REGEX "^#include \"")
    list(TRANSFORM listed REPLACE "^#include \"(.*)\"$" "\\1")
  endif()
  set(found FALSE)
  foreach(listed_file ${listed})
    string(FIND "${listed_file}" "${prefix}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    string(SUBSTRING "${listed_file}" ${prefix_length} -1 rest)
    if(rest MATCHES "/" OR NOT rest MATCHES "\\.cpp$")
      continue()
    endif()
    list(APPEND sources "${listed_file}")
    set(found TRUE)
  endforeach()
  if(found AND NOT flags)
    string(JSON command GET "${json}" ${i} command)
    separate_arguments(args UNIX_COMMAND "${command}")
    list(POP_FRONT args)
    set(skip_next FALSE)
    foreach(arg ${args})
      if(skip_next)
        set(skip_next FALSE)
      elseif(arg STREQUAL "-o" OR arg STREQUAL "-c")
        set(skip_next TRUE)
      elseif(NOT arg MATCHES "^-(f(no-)?sanitize|g)")
        list(APPEND flags "${arg}")
      endif()
    endforeach()
  endif()
endforeach()
if(NOT sources)
  message(FATAL_ERROR "${VXN_COMPILE_COMMANDS} holds no source of ${VXN_FOLDER}")
endif()
list(REMOVE_DUPLICATES sources)

# The precompiled header: the standard library headers, in the order the
# sources first name them, then the project headers nine in ten sources reach.
set(VXN_HEADER_ROOT "${VXN_SOURCE_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/VxnHeaders.cmake")
set(headers "")
foreach(source ${sources})
  file(STRINGS "${source}" lines REGEX "^#include <[a-z_]+>$")
  list(APPEND headers ${lines})
endforeach()
vxn_common_headers(common 90 ${sources})
set(project_headers "")
foreach(header ${common})
  if(header MATCHES "^\"")
    list(APPEND headers "#include ${header}")
    list(APPEND project_headers "${header}")
  endif()
endforeach()
list(REMOVE_DUPLICATES headers)
list(JOIN headers "\n" text)
file(REMOVE_RECURSE "${VXN_WORK_DIR}")
file(MAKE_DIRECTORY "${VXN_WORK_DIR}")
set(pch_header "${VXN_WORK_DIR}/headers.h")
file(WRITE "${pch_header}" "${text}\n")
# g++ and clang both take the precompiled header for "-include headers.h" when
# it lies beside the header, each under its own extension.
set(pch_file "${pch_header}.gch")
if(VXN_CXX MATCHES "clang")
  set(pch_file "${pch_header}.pch")
endif()
execute_process(COMMAND ${VXN_CXX} ${flags} -x c++-header "${pch_header}" -o "${pch_file}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
set(pch_usable FALSE)
if(rc EQUAL 0)
  set(pch_usable TRUE)
endif()

# Checks one source on its own: with the precompiled header when the source
# reaches all its project headers (and, should that fail, again without it).
set(failed "")
foreach(source ${sources})
  set(use_pch ${pch_usable})
  if(use_pch)
    vxn_reached_headers("${source}" reached)
    foreach(header ${project_headers})
      if(NOT header IN_LIST reached)
        set(use_pch FALSE)
        break()
      endif()
    endforeach()
  endif()
  set(rc 1)
  if(use_pch)
    execute_process(COMMAND ${VXN_CXX} ${flags} -Winvalid-pch -include "${pch_header}" -fsyntax-only "${source}"
                    RESULT_VARIABLE rc ERROR_VARIABLE errors OUTPUT_QUIET)
  endif()
  if(NOT rc EQUAL 0)
    execute_process(COMMAND ${VXN_CXX} ${flags} -fsyntax-only "${source}"
                    RESULT_VARIABLE rc ERROR_VARIABLE errors OUTPUT_QUIET)
  endif()
  if(errors)
    message("${errors}")
  endif()
  if(NOT rc EQUAL 0)
    list(APPEND failed "${source}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " names)
  message(FATAL_ERROR "${VXN_CXX} does not compile on its own:\n  ${names}")
endif()
