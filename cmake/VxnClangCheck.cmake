# Compiles the sources of one folder's library (several to a unit, see below)
# and each of its fuzz targets with clang, syntax and semantics only (no
# code): the fuzz build is the only build made with clang, and a construct
# that only g++ accepts must fail the tests instead of waiting for the next
# fuzzing run. The flags are those of the
# folder's library in the test build's compile_commands.json. The standard
# library headers the sources include, and the project headers a third of the
# sources reach, are compiled once into a precompiled header first, since
# parsing headers is nearly all of a syntax check. A source that does not
# compile with that header (system headers such as X11's define macros that
# other sources do not expect) is checked again without it, and only a source
# that fails on its own fails the test; should the header itself not compile,
# each source is checked without it.
#   cmake -DVXN_SOURCE_DIR=<root> -DVXN_COMPILE_COMMANDS=<file> -DVXN_FOLDER=<folder>
#         -DVXN_WORK_DIR=<scratch folder> -DVXN_CLANG=<clang++> -P VxnClangCheck.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT VXN_CLANG)
  message(FATAL_ERROR "clang++-14 was not found when the build was configured; scripts/setup.sh installs it")
endif()

# The library's flags, from the first of its sources; without output and input.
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
      else()
        list(APPEND flags "${arg}")
      endif()
    endforeach()
  endif()
endforeach()
if(NOT sources)
  message(FATAL_ERROR "${VXN_COMPILE_COMMANDS} holds no source of ${VXN_FOLDER}")
endif()
file(GLOB fuzz_sources "${VXN_SOURCE_DIR}/fuzz/${VXN_FOLDER}/*.cpp")
if(VXN_FOLDER STREQUAL "platform/rtl")
  list(APPEND fuzz_sources "${VXN_SOURCE_DIR}/fuzz/FuzzStartup.cpp")
endif()

# The standard library headers, in the order the sources first name them,
# then the project headers a third of the library's sources reach.
set(headers "")
foreach(source ${sources} ${fuzz_sources})
  file(STRINGS "${source}" lines REGEX "^#include <[a-z_]+>$")
  list(APPEND headers ${lines})
endforeach()
set(VXN_HEADER_ROOT "${VXN_SOURCE_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/VxnHeaders.cmake")
vxn_common_headers(common ${sources})
foreach(header ${common})
  if(header MATCHES "^\"")
    list(APPEND headers "#include ${header}")
  endif()
endforeach()
list(REMOVE_DUPLICATES headers)
list(JOIN headers "\n" text)
file(MAKE_DIRECTORY "${VXN_WORK_DIR}")
set(pch_header "${VXN_WORK_DIR}/headers.h")
file(WRITE "${pch_header}" "${text}\n")
# The templates the headers use are instantiated once, into the header,
# instead of again at the end of every unit.
execute_process(COMMAND ${VXN_CLANG} ${flags} -fpch-instantiate-templates -x c++-header "${pch_header}"
                        -o "${pch_header}.pch"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
set(pch "")
if(rc EQUAL 0)
  set(pch -include-pch "${pch_header}.pch")
endif()

# Checks one source on its own (with the precompiled header, then without),
# adding it to `failed` when it does not compile.
function(vxn_clang_check_alone file)
  execute_process(COMMAND ${VXN_CLANG} ${flags} ${pch} -fsyntax-only "${file}"
                  RESULT_VARIABLE rc ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT rc EQUAL 0 AND pch)
    execute_process(COMMAND ${VXN_CLANG} ${flags} -fsyntax-only "${file}"
                    RESULT_VARIABLE rc ERROR_VARIABLE errors OUTPUT_QUIET)
  endif()
  if(NOT rc EQUAL 0)
    message("${errors}")
    set(failed ${failed} "${file}" PARENT_SCOPE)
  endif()
endfunction()

# The source of the unit `sources` (a list) the first error of a unit's
# `errors` belongs to: the one that holds it, or that includes the header
# holding it; "" when no source of the unit is named.
function(vxn_clang_first_error_source errors sources out)
  set(${out} "" PARENT_SCOPE)
  string(FIND "${errors}" ": error:" at)
  if(at LESS 0)
    return()
  endif()
  # Without warnings, all before it is the error's include chain and place.
  string(SUBSTRING "${errors}" 0 ${at} head)
  foreach(source ${sources})
    string(FIND "${head}" "${source}:" named)
    if(named GREATER -1)
      set(${out} "${source}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Checks several sources as one unit, so that one clang process parses the
# headers they share. A unit that fails (two of its sources may define the same
# file-local name, or a system header's macros may clash with a later source)
# is split where its first error is (the sources before the one it belongs
# to, and the rest from that one), or in halves when no source of the unit is
# named, and each part checked the same way, down to single sources, so only
# a source that fails on its own fails the test.
function(vxn_clang_check_unit)
  list(LENGTH ARGN n)
  if(n EQUAL 1)
    vxn_clang_check_alone("${ARGN}")
    set(failed ${failed} PARENT_SCOPE)
    return()
  endif()
  set(text "")
  foreach(source ${ARGN})
    string(APPEND text "#include \"${source}\"\n")
  endforeach()
  string(MD5 id "${text}")
  set(unit_file "${VXN_WORK_DIR}/unit_${id}.cpp")
  file(WRITE "${unit_file}" "${text}")
  # Warnings are left out (they never fail a check, and the split reads
  # the first error), and the unit stops at its first error.
  execute_process(COMMAND ${VXN_CLANG} ${flags} ${pch} -w -ferror-limit=1 -fsyntax-only "${unit_file}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
  if(rc EQUAL 0)
    return()
  endif()
  vxn_clang_first_error_source("${errors}" "${ARGN}" culprit)
  set(half 0)
  if(culprit)
    list(FIND ARGN "${culprit}" half)
    if(half EQUAL 0)
      set(half 1)
    endif()
  endif()
  if(half EQUAL 0)
    math(EXPR half "${n} / 2")
  endif()
  list(SUBLIST ARGN 0 ${half} first)
  list(SUBLIST ARGN ${half} -1 second)
  vxn_clang_check_unit(${first})
  vxn_clang_check_unit(${second})
  set(failed ${failed} PARENT_SCOPE)
endfunction()

# The library's sources eight to a unit; the fuzz targets, which all define
# the same entry point, one at a time.
set(failed "")
set(rest ${sources})
list(LENGTH rest remaining)
while(remaining GREATER 0)
  if(remaining GREATER 8)
    list(SUBLIST rest 0 8 unit)
    list(SUBLIST rest 8 -1 rest)
  else()
    set(unit ${rest})
    set(rest "")
  endif()
  vxn_clang_check_unit(${unit})
  list(LENGTH rest remaining)
endwhile()
foreach(source ${fuzz_sources})
  vxn_clang_check_alone("${source}")
endforeach()
if(failed)
  list(JOIN failed "\n  " names)
  message(FATAL_ERROR "clang does not compile:\n  ${names}")
endif()
