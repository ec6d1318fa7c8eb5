#!/usr/bin/env bash
# The program asked to end by signals while a person could answer it (run.sh
# ... drive_signals.sh; under the window manager VXN_SMOKE_WM names, else
# none), its image edited since it was saved as work.dat. SIGTERM asks the
# exit question, as a person's close does, and No keeps the program running
# with the edit; SIGHUP then asks again, and Yes takes the usual way out:
# the save question, whose Yes saves the edit into work.dat, the settings
# written, status 0. A second SIGTERM ends the program under its open
# question, and SIGINT (Ctrl+C at the terminal) ends it without one: each
# promptly, with status 128 + the signal's number, and work.dat as it was
# saved: nothing is written on the way out that nobody chose to save.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
rm -f "$out"/work.dat

# edit_channel <frequency>: types a receive frequency into channel 1 of the
# channel table (the cell at the left of its first row), which makes the
# image differ from the file.
# The signal sent after it comes once the program has taken every key typed:
# a signal's notice is read before keys still queued, and the exit question
# would take the Return meant for the cell. Shift+Home selects the typed text:
# once the selection shows, the typed keys were taken; once the cell is drawn
# again after Return, that was too.
edit_channel() {
  xdotool mousemove --sync 300 145 click 1
  xdotool type --delay 20 "$1"
  xdotool key shift+Home
  area_holds --within 60 262 136 80 18 0A246A || fail "the typed frequency $1 was never shown selected in the cell"
  area_mark channel.ppm 262 136 80 18
  xdotool key Return
  wait_area_change 60 channel.ppm 262 136 80 18 || fail "Return did not end the edit of the cell ($1)"
}
# vox_byte <file>: the VOX gain level's byte of a data file (radio 0x12D).
vox_byte() { od -An -tx1 -j $((16 + 0x12D)) -N1 "$1" | tr -d ' '; }
# ended_after <what> <status>: the program ends within the wait with that
# status.
ended_after() {
  if ! wait_for 60 program_gone; then
    fail "$1 did not end the program ($(boxes_shown))"
  fi
  trap - EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = "$2" ] || fail "the program ended with status $status after $1, wanted $2"
}
# asked <what>: the exit question came and has the keys; exit_question is
# its window.
asked() {
  await_box "$1" "Confirmation" "$text_exit"
  exit_question=$window
  take_keys "the exit question after $1"
}

start_on_main_window --sigterm
save_as_typed "$out/work.dat"
find_window --within 60 "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"
saved=$(md5sum <"$out/work.dat")
saved_vox=$(vox_byte "$out/work.dat")

# Edit > Vox Function; Down picks the next VOX gain level.
open_vox_window
smoke_shot vox-window.png
area_mark vox-level.ppm "${vox_level_box[@]}"
xdotool key Down
wait_area_change 60 vox-level.ppm "${vox_level_box[@]}" || fail "Down did not change the VOX gain level"

# SIGTERM: the exit question; No keeps the program running.
kill -TERM "$smoke_pid"
asked "SIGTERM"
shot_when_drawn "$exit_question" sigterm-question.png
xdotool key n
gone --within 60 "Confirmation" || fail "N did not answer the exit question ($(boxes_shown))"
running() { kill -0 "$smoke_pid" 2>/dev/null || fail "the program ended although the exit question was answered No"; }
wait_for 60 focused "$main" || { running; fail "the main window did not get the keys back after No"; }
running
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed after No to the exit question"

# SIGHUP: asked again; Yes, then Yes to the save question: the edit kept
# since the No is saved, the settings written, status 0.
touch -d '2000-01-01 00:00:00' "$out/prog/SysInfo.Ini"
kill -HUP "$smoke_pid"
asked "SIGHUP after No"
xdotool key Return
await_box "Yes to the exit question on the edited image" "Confirmation" "$text_save"
take_keys "the save question"
xdotool key Return
ended_after "Yes to SIGHUP's questions" 0
now_vox=$(vox_byte "$out/work.dat")
[ "$now_vox" != "$saved_vox" ] ||
  fail "work.dat's VOX gain level is still $saved_vox: the edit kept after No was not saved by Yes"
[ "$(stat -c %Y "$out/prog/SysInfo.Ini")" -gt 946771200 ] || fail "leaving by Yes did not write SysInfo.Ini"
saved=$(md5sum <"$out/work.dat")
echo "SIGTERM answered No kept the program running; SIGHUP answered Yes saved the VOX level ($saved_vox -> $now_vox)"

# A second SIGTERM ends the program under the open question: status 143.
start_on_main_window --sigterm
open_typed "$out/work.dat"
edit_channel 462.6
kill -TERM "$smoke_pid"
asked "SIGTERM"
kill -TERM "$smoke_pid"
ended_after "a second SIGTERM under the exit question" 143
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed on the way out after SIGTERM"

# SIGINT on work.dat opened and edited again: no question, the end at once,
# status 130.
start_on_main_window --sigterm
open_typed "$out/work.dat"
edit_channel 462.7
kill -INT "$smoke_pid"
ended_after "SIGINT" 130
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed on the way out after SIGINT"
echo "signals passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
