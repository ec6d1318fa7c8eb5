#!/usr/bin/env bash
# The part of run.sh that takes the display away from a running program:
# the X server ends under it. The program must end by itself, promptly, with
# a failure status and a message that says why, instead of hanging on the
# lost connection.
set -euo pipefail
program=$1
out=$2

source "$(cd "$(dirname "$0")" && pwd)/../../../support/XSmoke.sh"
smoke_out=$out
# The server to be ended is one of this script's own (the one the run was
# given belongs to xvfb-run, which reports a failure when its server is gone):
# it writes its display number once it takes clients.
rm -f "$out/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/lost-xvfb.log" &
server=$!
trap 'kill -KILL "$server" 2>/dev/null || true' EXIT
wait_for 60 grep -q '[0-9]' "$out/display" || fail "the second X server did not come up"
export DISPLAY=":$(tr -dc '0-9' <"$out/display")"
smoke_start --sigterm --show-file state "$program" "$out"
trap 'smoke_finish; kill -KILL "$server" 2>/dev/null || true' EXIT
wait_for 60 test -f "$out/ready" || fail "the program did not come up"
find_window --within 60 || fail "no X window of class '$(basename "$program")'"
shot_when_drawn "$window" before-loss.png

kill -KILL "$server"
wait "$server" 2>/dev/null || true
# Once the server is gone nothing here can draw or look at the screen: the
# wait is for the program's process alone.
trap 'kill -KILL "$smoke_pid" 2>/dev/null || true' EXIT
ended() { ! kill -0 "$smoke_pid" 2>/dev/null; }
wait_for 120 ended || fail "the program still runs after its display was lost"
trap - EXIT
status=0
wait "$smoke_pid" || status=$?
[ "$status" != 0 ] || fail "the program ended with status 0 after losing its display"
grep -q "The connection to the display was lost" "$out/program.log" ||
  fail "the program's log does not say that the display was lost"
echo "lost display passed: the program ended with status $status"
