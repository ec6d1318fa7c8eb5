#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while (default 60 s)
# with inputs up to a size limit (default 1 MB), starting from the target's
# seeds (fuzz/<folder>/seeds/<target>/) and the inputs that once failed it
# (fuzz/<folder>/crashes/<target>/). What a run finds grows the corpus in
# build/fuzz/corpus/<target>; an input that fails, or runs longer than 10 s,
# is kept in build/fuzz/artifacts/<target>/, and each run's output is kept in
# build/fuzz/logs/<target>.log. Every target asked for runs, also after one
# has found something; the run ends with a list of the targets that found
# something and the inputs they kept, and fails when there is one.
# Usage: scripts/fuzz.sh [seconds] [name-filter] [max-input-bytes]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
filter=${2:-}
max_len=${3:-1048576}
# VXN_FUZZ_BUILD names another build folder; VXN_FUZZ_NO_BUILD=1 runs the
# targets already built there without setting up or building (so that
# several runs with different filters can share one build).
build=${VXN_FUZZ_BUILD:-$here/build/fuzz}
if [ "${VXN_FUZZ_NO_BUILD:-0}" != 1 ]; then
  bash "$here/scripts/setup.sh"
  # Optimised lightly with line tables only: the sanitizers' reports keep every
  # frame's function, file and line, and the build takes far less time.
  CC=clang-16 CXX=clang++-16 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DVXN_TESTS=OFF -DVXN_FUZZ=ON
  cmake --build "$build"
fi
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
mkdir -p "$build/logs"
# Inputs kept by this run are those newer than this mark.
started="$build/logs/.started.$$"
touch "$started"
trap 'rm -f "$started"' EXIT
found=()
ran=0
for f in "$build"/fuzz_*; do
  [ -x "$f" ] || continue
  target=$(basename "$f")
  case "$target" in *"$filter"*) ;; *) continue ;; esac
  # fuzz_<label>_<name>: the label is the last part of the source folder.
  rest=${target#fuzz_}
  label=${rest%%_*}
  name=${rest#*_}
  kept=()
  for d in "$here"/fuzz/{,*/}"$label"/seeds/"$name" "$here"/fuzz/{,*/}"$label"/crashes/"$name"; do
    [ -d "$d" ] && kept+=("$d")
  done
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target for ${seconds}s"
  ran=$((ran + 1))
  status=0
  "$f" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "${kept[@]}" 2>&1 |
    tee "$build/logs/$target.log" || status=$?
  if [ "$status" -ne 0 ]; then
    new=$(find "$artifacts" -type f -newer "$started" | sort | tr '\n' ' ')
    found+=("$target (exit $status): ${new:-no input kept}")
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "== no fuzz target in $build matches '$filter'" >&2
  exit 2
fi
echo "== $ran target(s) run for ${seconds}s each"
if [ "${#found[@]}" -gt 0 ]; then
  echo "== ${#found[@]} found something (logs in $build/logs):"
  printf '  %s\n' "${found[@]}"
  exit 1
fi
echo "== none found anything"
