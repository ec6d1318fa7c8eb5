#!/usr/bin/env bash
# Usage: stress-tests.sh [N] [ctest arguments...]
# Builds the test tree as scripts/test.sh does, then runs the whole test
# suite N times in a row (5 by default) while stress-ng keeps every core
# busy, and prints each run's failures. A test that passes on a quiet
# machine and fails here waits on the clock instead of on a condition.
# Extra arguments go to ctest (for example: -L app). Exits 1 when any run
# had a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
[ $# -gt 0 ] && shift
case $runs in
  '' | *[!0-9]*) echo "usage: $0 [N] [ctest arguments...]" >&2; exit 2 ;;
esac
bash "$here/scripts/setup.sh"
build="$here/build/test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVXN_SANITIZE=ON -DVXN_TESTS=ON
cmake --build "$build"

# The suite's runs here keep the address sanitizer's check of stack use
# after return, which the tests leave out elsewhere for its cost.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_stack_use_after_return=1"

# One CPU worker a core, at full load, until this script ends.
stress-ng --cpu "$(nproc)" --cpu-load 100 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT

logs="$build/stress-runs"
mkdir -p "$logs"
failed_runs=0
summary=()
cd "$build"
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  status=0
  # One test a core: the load already fills what scripts/test.sh's second
  # test a core fills on a quiet machine.
  ctest --output-on-failure -j "$(nproc)" "$@" >"$log" 2>&1 || status=$?
  # ctest's own summary: the pass count and the failed tests' lines.
  passed=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (ctest ended with $status)")
  failures=$(sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  echo "run $run: $passed"
  summary+=("run $run: $passed")
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    [ -n "$failures" ] && summary+=("$failures")
  fi
done

echo "--- $runs runs under full load on $(nproc) cores, logs in $logs"
printf '%s\n' "${summary[@]}"
[ "$failed_runs" -eq 0 ]
