# Which headers the sources of a folder reach, for precompiled headers.
# Project headers are found under VXN_HEADER_ROOT (the repository's root; the
# source folder of the build unless a script sets it).
if(NOT VXN_HEADER_ROOT)
  set(VXN_HEADER_ROOT "${CMAKE_CURRENT_SOURCE_DIR}")
endif()

# The headers a file includes that may go into a precompiled header: the
# standard library's, the test framework's and the project's (by their path
# from the repository's root).
function(vxn_direct_headers file out)
  file(STRINGS "${file}" lines REGEX "^#include [<\"][A-Za-z0-9_/.]+[>\"]$")
  set(result "")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include " "" header "${line}")
    if(header MATCHES "^<[a-z_]+>$" OR header MATCHES "^<g(test|mock)/g(test|mock)\\.h>$"
       OR header MATCHES "^\"[a-z]+/[A-Za-z0-9_/]+\\.h\"$")
      list(APPEND result "${header}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every header a file includes, directly or through project headers.
function(vxn_reached_headers file out)
  vxn_direct_headers("${file}" direct)
  set(result "")
  foreach(h ${direct})
    list(APPEND result "${h}")
    if(h MATCHES "^\"")
      vxn_header_closure("${h}" more)
      list(APPEND result ${more})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every header a project header includes, directly or not (remembered for the
# whole configure run).
function(vxn_header_closure header out)
  string(MAKE_C_IDENTIFIER "${header}" id)
  get_property(known GLOBAL PROPERTY VXN_CLOSURE_${id} SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY VXN_CLOSURE_${id} "")
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" path "${header}")
    set(result "")
    if(EXISTS "${VXN_HEADER_ROOT}/${path}")
      vxn_reached_headers("${VXN_HEADER_ROOT}/${path}" result)
    endif()
    set_property(GLOBAL PROPERTY VXN_CLOSURE_${id} "${result}")
  endif()
  get_property(result GLOBAL PROPERTY VXN_CLOSURE_${id})
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The headers that at least `percent` in a hundred of the given sources
# include, directly or through other headers (and at least two sources), in
# the order the sources first reach them. The check of sources compiled alone
# (cmake/VxnAloneCheck.cmake) compiles them once into a precompiled header for
# a folder's syntax checks.
function(vxn_common_headers out percent)
  set(order "")
  foreach(source ${ARGN})
    vxn_reached_headers("${source}" reached)
    foreach(header ${reached})
      string(MAKE_C_IDENTIFIER "${header}" id)
      if(NOT DEFINED count_${id})
        set(count_${id} 0)
        list(APPEND order "${header}")
      endif()
      math(EXPR count_${id} "${count_${id}} + 1")
    endforeach()
  endforeach()
  list(LENGTH ARGN n)
  math(EXPR least "(${n} * ${percent} + 99) / 100")
  if(least LESS 2)
    set(least 2)
  endif()
  set(result "")
  foreach(header ${order})
    string(MAKE_C_IDENTIFIER "${header}" id)
    if(count_${id} GREATER_EQUAL least)
      list(APPEND result "${header}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
