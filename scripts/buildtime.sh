#!/usr/bin/env bash
# Measures the test build as CI sees it: clones a commit of the checkout (by
# default the one checked out) into a scratch folder and, pinned to the first
# N cores (N build jobs, 2N test jobs, as scripts/test.sh runs them) and ccache off, prints
#  - the clean build time and the time of all tests (scripts/test.sh's build),
#  - the slowest ten build steps (from the ninja log) and the slowest ten tests,
#  - the rebuild after a one-line change in a leaf source of suite/editors
#    (test_editors only) and after touching platform/rtl/System.h (everything).
# The load average is printed before and after: on a shared machine the
# figures are only as good as the cores were idle.
# Usage: scripts/buildtime.sh [cores] [commit] [scratch-folder]
#        (default: 2, HEAD, a new temporary folder)
# FIRST_CORE=k pins to cores k..k+N-1 instead, so that two commits can be
# measured side by side on disjoint cores under the same load.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-2}
commit=$(git -C "$here" rev-parse --verify "${2:-HEAD}^{commit}")
scratch=${3:-$(mktemp -d /tmp/vxn-buildtime.XXXXXX)}
[[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "buildtime: cores must be a positive number" >&2; exit 2; }
first=${FIRST_CORE:-0}
[[ "$first" =~ ^[0-9]+$ ]] || { echo "buildtime: FIRST_CORE must be a core number" >&2; exit 2; }
last=$((first + cores - 1))
[ "$last" -lt "$(nproc --all)" ] || { echo "buildtime: this machine has $(nproc --all) cores" >&2; exit 2; }
pin=(taskset -c "$first-$last")

bash "$here/scripts/setup.sh"
src="$scratch/vxn"
rm -rf "$src"
git clone -q --no-checkout "$here" "$src"
git -C "$src" checkout -q --detach "$commit"
build="$src/build/test"
export CCACHE_DISABLE=1

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "buildtime: $(git -C "$src" log -1 --format='%h %s'), $cores cores ($first-$last), scratch $scratch"
echo "load average before: $(load)"
"${pin[@]}" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVXN_SANITIZE=ON \
  -DVXN_TESTS=ON > "$scratch/configure.log"

t0=$(seconds)
"${pin[@]}" cmake --build "$build" -j "$cores" > "$scratch/build.log" 2>&1 || { tail -40 "$scratch/build.log"; exit 1; }
t1=$(seconds)
build_time=$(elapsed "$t0" "$t1")
# Each figure is printed once known, so that a run cut short keeps what it measured.
echo "clean build:          $build_time s"
# The ninja log lists each step as: start end mtime output hash (ms). The
# lists are cut with sed, which reads all its input: head would close the pipe
# early, and with pipefail sort's broken pipe would end this script silently.
echo "slowest build steps:"
awk 'NR > 1 { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn | sed -n 1,10p

t0=$(seconds)
tests_rc=0
(cd "$build" && "${pin[@]}" ctest -j "$((2 * cores))" --output-on-failure > "$scratch/test.log" 2>&1) || tests_rc=$?
t1=$(seconds)
test_time=$(elapsed "$t0" "$t1")
echo "all tests:            $test_time s$([ "$tests_rc" -eq 0 ] || echo " (FAILED, see $scratch/test.log)")"
echo "clean build + tests:  $(awk -v a="$build_time" -v b="$test_time" 'BEGIN { printf "%.1f s (%.1f min)", a + b, (a + b) / 60 }')"
echo "load average after the tests: $(load)"
# CTestCostData.txt: one line per test, "name runs average-seconds".
echo "slowest tests:"
awk 'NF == 3 { printf "%8.1f s  %s\n", $3, $1 }' "$build/Testing/Temporary/CTestCostData.txt" | sort -rn | sed -n 1,10p

leaf=suite/editors/cxProgressBar.cpp
echo "// one-line change" >> "$src/$leaf"
t0=$(seconds)
"${pin[@]}" cmake --build "$build" -j "$cores" --target test_editors > "$scratch/leaf.log" 2>&1
t1=$(seconds)
leaf_time=$(elapsed "$t0" "$t1")
echo "$leaf changed, test_editors rebuilt: $leaf_time s"

touch "$src/platform/rtl/System.h"
t0=$(seconds)
"${pin[@]}" cmake --build "$build" -j "$cores" > "$scratch/system_h.log" 2>&1
t1=$(seconds)
system_h_time=$(elapsed "$t0" "$t1")

echo "platform/rtl/System.h touched, everything rebuilt: $system_h_time s"
echo "load average after:  $(load)"
exit "$tests_rc"
