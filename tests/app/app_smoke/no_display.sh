#!/usr/bin/env bash
# Usage: no_display.sh <vxn> <folder of the files beside the program> <output directory>
# The program started where it has no display to open, as from a terminal
# without X: with DISPLAY unset, and with DISPLAY naming a server that does
# not run, it says "cannot open display" and ends with a failure status.
# Run headless on purpose (VXN_DISPLAY=headless), SIGTERM, SIGINT and SIGHUP
# each end it promptly, unasked (nobody could answer a question), after its
# close wrote SysInfo.Ini, with status 128 + the signal's number.
set -euo pipefail
program=$1 beside=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/AppSmoke.sh"
# The test runs again under smoke_guarded: what it starts ends with it.
if [ -z "${VXN_SMOKE_RUN:-}" ]; then
  mkdir -p "$out"
  rm -f "$out/guard.log"
  status=0
  smoke_guarded "$out" bash "$0" "$@" || status=$?
  exit "$status"
fi
smoke_out=$out
prepare_program "$program" "$beside" "$out"
unset WAYLAND_DISPLAY VXN_DISPLAY SDL_VIDEODRIVER
fail() {
  echo "FAIL: $*"
  echo "--- program log"; cat "$out/program.log" 2>/dev/null || true
  exit 1
}

# no_display <what> <env assignment...>: the program ends by itself with a
# failure status and says why.
no_display() {
  local what=$1 status=0
  shift
  env "$@" timeout --kill-after=10 120 "$out/prog/vxn" >"$out/program.log" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "$what: the program ran and ended with status 0"
  [ "$status" != 124 ] && [ "$status" != 137 ] || fail "$what: the program did not end by itself"
  grep -q "cannot open display" "$out/program.log" || fail "$what: the program did not say that it cannot open a display"
  echo "$what: status $status, $(head -1 "$out/program.log")"
}
no_display "DISPLAY unset" -u DISPLAY
# A display number no server listens on.
number=9000
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
no_display "DISPLAY :$number without a server" DISPLAY=":$number"

# catches_signal <pid> <number>: the process has a handler of its own for
# the signal (its loop runs and waits for it).
catches_signal() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}
for signal in TERM INT HUP; do
  touch "$out/started"
  sleep 1  # a minimum time by nature: SysInfo.Ini written later counts as newer
  VXN_DISPLAY=headless "$out/prog/vxn" >"$out/program.log" 2>&1 &
  pid=$!
  number=$(kill -l "$signal")
  wait_for 120 catches_signal "$pid" "$number" || { kill -KILL "$pid"; fail "SIG$signal: the program never took over the signal"; }
  kill -"$signal" "$pid"
  wait_for 60 bash -c "! kill -0 $pid 2>/dev/null" || { kill -KILL "$pid"; fail "SIG$signal did not end the headless program"; }
  status=0
  wait "$pid" || status=$?
  [ "$status" = $((128 + number)) ] || fail "SIG$signal: the program ended with status $status, wanted $((128 + number))"
  [ "$out/prog/SysInfo.Ini" -nt "$out/started" ] || fail "SIG$signal: the program's close did not write SysInfo.Ini"
  echo "SIG$signal ended the headless program with status $status"
done
echo "no display passed"
