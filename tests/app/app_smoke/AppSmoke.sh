#!/usr/bin/env bash
# Steps the program's smoke runs share, sourced after XSmoke.sh.

# prepare_program <vxn> <folder of the files beside the program> <out>: a
# scratch program folder <out>/prog (the program and its language and
# settings files) and a scratch config folder <out>/config, which the
# program's settings go to from now on. The program is hard-linked where the
# file system allows it: a test build's program is some hundreds of MB, and
# a copy per smoke run would fill a small disk.
prepare_program() {
  mkdir -p "$3"
  rm -rf "$3/prog" "$3/config"
  mkdir -p "$3/prog" "$3/config"
  ln "$1" "$3/prog/vxn" 2>/dev/null || cp "$1" "$3/prog/vxn"
  cp "$2"/* "$3/prog/"
  export XDG_CONFIG_HOME="$3/config"
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../lsan.supp:print_suppressions=0"
}

# Inside the server, with out set:
# start_simulator <simulator> <pacing baud> [model [fault]]: serves the
# simulated radio (model N41A unless named, band code 0xF4, its memory in
# <out>/radio.mem, its transcript in <out>/radio.log, the simulator's fault,
# none unless named) on a pseudo-terminal, named to the program as COM1
# (VXN_COM1; slave holds its path). stop_simulator ends it; the drive's EXIT
# trap calls it.
start_simulator() {
  coproc simulator_proc { exec "$1" "${3:-N41A}" 0xF4 "$out/radio.mem" "$2" "${4:-none}" "$out/radio.log" 2>"$out/radio.err"; }
  simulator_pid=$simulator_proc_PID
  trap stop_simulator EXIT
  slave=""
  read -r -t 60 slave <&"${simulator_proc[0]}" || true
  [ -n "$slave" ] || { cat "$out/radio.err"; fail "the simulator printed no slave path"; }
  export VXN_COM1=$slave
}
stop_simulator() {
  [ -n "${simulator_pid:-}" ] || return 0
  kill -TERM "$simulator_pid" 2>/dev/null || true
  wait "$simulator_pid" 2>/dev/null || true
}

# start_on_main_window [--sigterm]: the program started as smoke_start
# starts it, ended (and the simulated radio with it) when the drive leaves
# early; main is its main window once that has the focus (the program
# gives it the focus itself) and is drawn. The start under the sanitizers
# is the slowest step: on a machine whose every core is busy it has taken
# more than a minute.
start_on_main_window() {
  smoke_start "$@" "$program" "$out"
  trap 'smoke_finish; stop_simulator' EXIT
  wait_for 300 find_window "N41/N42" || fail "no main window titled N41/N42"
  main=$window
  wait_for 60 focused "$main" || fail "the main window has no focus"
  wait_for 60 window_drawn "$main" || fail "the main window was never drawn"
}

# save_as_typed <path>: Ctrl+S on an image without a file of its own, the
# path typed straight into the save dialog (its name field has the keys)
# and Return: the file is written and the dialog gone.
save_as_typed() {
  xdotool key ctrl+s
  wait_for 60 find_window "Save As" || fail "Ctrl+S on an unnamed image showed no save dialog"
  take_keys "the save dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 60 test -s "$1" || fail "the path typed into the save dialog saved no file"
  wait_for 60 gone "Save As" || fail "the save dialog stayed open"
}
gone() { ! find_window "$1"; }

# open_typed <path>: Ctrl+O, the path typed straight into the open dialog
# and Return: the main window's name names the file.
open_typed() {
  xdotool key ctrl+o
  wait_for 60 find_window "Open" || fail "Ctrl+O showed no open dialog"
  take_keys "the open dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 60 find_window "N41/N42 [$1]" || fail "Ctrl+O and the typed path $1 did not open the file"
}

# open_vox_window: Edit > Vox Function by its keys; returns once the VOX
# gain level (the box vox_level_box on the screen) shows, which has the
# keys then (the window gives them to it).
vox_level_box=(388 160 100 14)
open_vox_window() {
  area_shot vox-level.png "${vox_level_box[@]}"
  xdotool key alt+e
  wait_shown_windows 2 "Alt+E opened no Edit menu"
  xdotool key v
  wait_area_change 60 vox-level.png "${vox_level_box[@]}" || fail "Edit > Vox Function showed no VOX gain level"
}

# leave_by_alt_f4 [<key answering the save question>]: Alt+F4 asks the exit
# question, Return answers Yes; with a key, the save question that follows
# for a changed image is answered with it. The program must end with status
# 0 (so the sanitizers found nothing).
leave_by_alt_f4() {
  xdotool key alt+F4
  wait_for 60 find_window "Confirmation" || fail "Alt+F4 asked nothing"
  local exit_question=$window
  take_keys "the exit question"
  xdotool key Return
  if [ $# -gt 0 ]; then
    save_question() { find_window "Confirmation" && [ "$window" != "$exit_question" ]; }
    wait_for 60 save_question || fail "no question whether to save the changed image"
    take_keys "the save question"
    xdotool key "$1"
  fi
  wait_for 60 bash -c "! kill -0 $smoke_pid 2>/dev/null" || fail "the program did not end after the exit question"
  trap - EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# main_maximised: the main window ($main) covers the screen's width.
main_maximised() {
  local WIDTH=0 X Y HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)"
  [ "$WIDTH" -ge 1000 ]
}

# start_other_program: another program with a window of its own, to give
# the focus to; other is that window once shown. It ends with the drive, or
# at stop_other_program.
start_other_program() {
  xmessage -geometry 300x80+600+600 "another program" &
  other_pid=$!
  trap 'kill "$other_pid" 2>/dev/null || true; smoke_finish; stop_simulator' EXIT
  other_window() { other=$(xdotool search --name '^xmessage$' 2>/dev/null | head -1); [ -n "$other" ] && viewable "$other"; }
  wait_for 60 other_window || fail "the other program showed no window"
}
stop_other_program() {
  kill "$other_pid" 2>/dev/null || true
  wait_for 60 bash -c "[ -z \"\$(xdotool search --name '^xmessage\$' 2>/dev/null)\" ]" || fail "the other program did not end"
}
