#!/bin/sh
# Compiler launcher of the build: runs the compiler through ccache.
# ccache refuses to cache a compile during which one of its headers changed
# (a header newer than the compile's start), which guards the cache shared by
# several checkouts against a result made from a header that was being
# edited. Only a compile that reads a test's precompiled header gives that
# guard up (the header is written moments before and would always look new),
# with the two relaxations ccache needs for precompiled headers; the compile
# that makes the precompiled header keeps it, so a result made from a header
# that changed under it is never stored.
pch_user=no
for arg in "$@"; do
  case "$arg" in
    *.gch) pch_user=no; break ;;
    */cmake_pch.hxx) pch_user=yes ;;
  esac
done
if [ "$pch_user" = yes ]; then
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
else
  CCACHE_SLOPPINESS=pch_defines,time_macros
fi
export CCACHE_SLOPPINESS
exec ccache "$@"
