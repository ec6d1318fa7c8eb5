#!/usr/bin/env bash
# The program asked to end by signals while a person could answer it (run.sh
# ... drive_signals.sh), its image edited since it was saved as work.dat.
# SIGTERM asks the exit question, as a person's close does; a second SIGTERM
# ends the program under its open question. SIGINT (Ctrl+C at the terminal)
# ends it without a question. Each time it ends promptly with status 0, and
# work.dat is as it was saved: nothing is written on the way out that nobody
# chose to save.
set -euo pipefail
program=$1
out=$2

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/XSmoke.sh"
source "$here/AppSmoke.sh"
smoke_out=$out
rm -f "$out"/work.dat

# edit_channel <frequency>: types a receive frequency into channel 1 of the
# channel table (the cell at the left of its first row), which makes the
# image differ from the file.
edit_channel() {
  xdotool mousemove --sync 300 145 click 1
  xdotool type --delay 20 "$1"
  xdotool key Return
}
# ended_after <what>: the program ends within the wait with status 0.
ended_after() {
  if ! wait_for 60 bash -c "! kill -0 $smoke_pid 2>/dev/null"; then
    local asking=""
    find_window "Confirmation" && asking=" (a question is shown)"
    fail "$1 did not end the program$asking"
  fi
  trap - EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status after $1"
}

start_on_main_window --sigterm
edit_channel 462.5
save_as_typed "$out/work.dat"
wait_for 60 find_window "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"
saved=$(md5sum <"$out/work.dat")
edit_channel 462.6

# SIGTERM: the exit question, as when a person closes the window.
kill -TERM "$smoke_pid"
wait_for 60 find_window "Confirmation" || fail "SIGTERM did not ask the exit question"
shot_when_drawn "$window" sigterm-question.png
# A second SIGTERM ends the program under the open question.
kill -TERM "$smoke_pid"
ended_after "a second SIGTERM under the exit question"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed on the way out after SIGTERM"

# SIGINT on work.dat opened and edited again: no question, the end at once.
start_on_main_window --sigterm
open_typed "$out/work.dat"
edit_channel 462.7
kill -INT "$smoke_pid"
ended_after "SIGINT"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed on the way out after SIGINT"
echo "signals passed"
