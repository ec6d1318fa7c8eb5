#!/usr/bin/env bash
# Usage: leftovers.sh <output directory>
# The smoke harness ends what a run started (smoke_run in XSmoke.sh): a
# drive that leaves a process running fails the run, whether it passed or
# failed itself, and the run names the process and ends it; a run killed as
# ctest kills a test that timed out (SIGKILL to the process it started only,
# "cmake -E env" here: CMAKE names cmake) has every process it started
# ended, the X server with them.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/XSmoke.sh"
command -v xvfb-run >/dev/null || { echo "missing xvfb-run: skipped"; exit 77; }
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir -p "$out"
# The leaked processes of this test are ended whatever happens to it.
ended_marks=()
trap 'for mark in "${ended_marks[@]}"; do smoke_end_marked "$mark" 0 >/dev/null || true; done' EXIT

# start_drive <case>: smoke_run on drive_leak.sh in a shell of its own,
# started as ctest starts the app's smoke runs (by "cmake -E env"; run is
# its pid), its output in <out>/<case>/run.log. The leaked process never
# ends by itself: the harness is given 3 s, not its 20, before it names it.
start_drive() {
  mkdir -p "$out/$1"
  rm -f "$out/$1"/mark "$out/$1"/leaked "$out/$1"/server
  "${CMAKE:-cmake}" -E env VXN_LEAK_CASE="$1" VXN_LEAK_TOKEN="$1-$$" VXN_SMOKE_GRACE=3 bash -c 'source "$1"; smoke_run /bin/true "$2" "$3"' _ \
    "$here/../../support/XSmoke.sh" "$out/$1" "$here/drive_leak.sh" >"$out/$1/run.log" 2>&1 &
  run=$!
}
# leaked_running <case>: the case's leaked sleep runs.
leaked_running() { grep -lsF "vxn-leaked-$1-$$" /proc/[0-9]*/cmdline >/dev/null; }
marked_none() { [ -z "$(smoke_marked "$mark")" ]; }

for case in passes fails; do
  status=0
  start_drive "$case"
  wait "$run" || status=$?
  mark=$(cat "$out/$case/mark")
  ended_marks+=("$mark")
  want=$([ "$case" = passes ] && echo 1 || echo 3)
  [ "$status" = "$want" ] || { cat "$out/$case/run.log"; fail "the drive that $case leaving a process: the run ended with status $status, wanted $want"; }
  grep -q "vxn-leaked-$case-$$" "$out/$case/run.log" || { cat "$out/$case/run.log"; fail "the run whose drive $case did not name the process left running"; }
  [ -s "$out/$case/server" ] || { cat "$out/$case/run.log"; fail "the drive that $case had no x_look server"; }
  ! grep -q "x_look serve" "$out/$case/run.log" || { cat "$out/$case/run.log"; fail "the run whose drive $case left its x_look server running"; }
  ! leaked_running "$case" || fail "the run whose drive $case left its process running"
  marked_none || fail "the run whose drive $case left processes running: $(smoke_marked "$mark")"
  echo "a drive that $case leaving a process: status $status, the process named and ended"
done

start_drive killed
wait_for 120 test -e "$out/killed/leaked" || fail "the drive that waits to be killed never started"
mark=$(cat "$out/killed/mark")
ended_marks+=("$mark")
[[ "$(smoke_marked "$mark")" == *Xvfb* ]] || fail "the run's X server is not among its marked processes: $(smoke_marked "$mark")"
kill -KILL "$run"
wait "$run" 2>/dev/null || true
wait_for 60 marked_none || fail "processes of a run killed as ctest kills it stayed: $(smoke_marked "$mark")"
! leaked_running killed || fail "the leaked process of a killed run stayed"
echo "a run killed as ctest kills it: every process it started ended"
echo "leftovers passed"
