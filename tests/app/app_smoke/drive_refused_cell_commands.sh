#!/usr/bin/env bash
# The main window's commands that close the channel table, given while
# channel 1's RX Frequency cell holds a frequency the band refuses, as a
# person gives them (run.sh ... drive_refused_cell_commands.sh; PING_WINDOW
# names the program that pings a window; under the window manager
# VXN_SMOKE_WM names, else none). The frequency is typed, not entered; then
# File > New, File > Open, Setup > Model Information and Setup > Language
# File Setup, each chosen by the menu's keys (Alt+letter, the arrows,
# Return), and the table's own close (Ctrl+F4); File > Exit the same way; SIGTERM while the typed value waits,
# and SIGTERM while its Caution box is up. Each time the cell's Caution box
# comes first and is answered (Return or Escape), then the command's own
# questions and dialogs; the program answers a window manager's ping after
# each command, a save asked for holds the checked value (the band's edge),
# and the program ends only by its usual way out, with status 0 (so the
# sanitizers found nothing).
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
ping_window=${PING_WINDOW:?the ping program}
rm -f "$out"/*.dat
# The settings as the program came: the language change is written on the
# way out, and the runs after it start in English again.
cp "$out/prog/SysInfo.Ini" "$out/SysInfo.start"

answers() { "$ping_window" "$main" 60 || fail "the program did not answer the ping $1"; }
running() { kill -0 "$smoke_pid" 2>/dev/null || fail "the program ended $1"; }

# type_refused [frequency]: channel 1's RX Frequency cell clicked and the
# frequency (67.0 unless named) typed, not entered. Shift+Home selects the typed text: once the selection shows,
# every typed key has been taken.
type_refused() {
  xdotool mousemove --sync 300 145 click 1
  wait_for 60 focused "$main" || fail "a click on the cell did not give the main window the keys"
  xdotool type --delay 20 "${1:-67.0}"
  xdotool key shift+Home
  area_holds --within 60 262 136 80 18 0A246A || { smoke_shot not-typed.png; fail "the typed frequency was never shown selected in the cell"; }
}

# caution_answered <key> <what>: the cell's Caution box is up, told by its
# text (the refused frequency's: a number the band refuses, or one out of
# the range of the model chosen since); the key answers it.
caution_answered() {
  await_box "$2" "Caution" "$text_bad_frequency" "$text_out_of_range"
  local box=$window
  take_keys "the Caution box after $2"
  shot_when_drawn "$box" "caution-$(echo "$2" | tr ' >+()' '_____').png"
  xdotool key "$1"
  gone --within 60 "Caution" || fail "$1 did not answer the Caution box after $2 ($(boxes_shown))"
  running "when the Caution box after $2 was answered"
}

# question <text> <what>: the Confirmation box saying that text is up and
# has the keys.
text_clear_data="Do you wish to Clear Data?"
extra_box_texts=("$text_clear_data")
question() {
  await_box "$2" "Confirmation" "$1"
  take_keys "the question \"$1\" ($2)"
}

# dialog <title> <what>: a dialog of that title is up and has the keys.
dialog() {
  find_window --within 60 "$1" || { smoke_shot no-dialog.png; fail "no $1 dialog: $2"; }
  take_keys "the $1 dialog: $2"
  shot_when_drawn "$window" "dialog-$(echo "$1" | tr ' ' '_').png"
}

# saved_as <path>: the save dialog takes the path and saves; the file's
# channel 1 holds the band's lower edge (450 MHz), the checked value.
saved_as() {
  dialog "Save As" "the save after $2"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 60 test -s "$1" || fail "the save dialog saved no $1"
  local rx
  rx=$(od -An -tx1 -j 32 -N4 "$1" | tr -d ' \n')
  [ "$rx" = 00000045 ] || fail "$1 holds channel 1's RX as $rx, not the checked 450 MHz (00000045): the value was lost ($2)"
}

# ended_with <status> <what>: the program ended by itself with that status.
ended_with() {
  wait_for 60 program_gone || fail "the program did not end after $2"
  trap - EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = "$1" ] || fail "the program ended with status $status after $2, wanted $1"
}

# One run: New, Open, the model and the language changes, each by the
# menu's keys with the value typed.
start_on_main_window --sigterm
answers "at the start"

type_refused
xdotool key alt+f Return
caution_answered Return "File > New"
question "$text_save" "File > New"
xdotool key Return
saved_as "$out/new.dat" "File > New"
find_window --within 60 "N41/N42" || fail "after File > New the main window is not titled N41/N42"
answers "after File > New"

type_refused
xdotool key alt+f Down Return
caution_answered Escape "File > Open"
question "$text_save" "File > Open"
xdotool key n
dialog "Open" "File > Open"
xdotool type --delay 20 "$out/new.dat"
xdotool key Return
find_window --within 60 "N41/N42 [$out/new.dat]" || fail "File > Open did not open new.dat"
answers "after File > Open"

# Channel 1 holds 450 MHz (new.dat): the band's upper edge makes a change.
type_refused 4002.975
xdotool key alt+s Return
caution_answered Return "Setup > Model Information"
dialog "Model Information" "Setup > Model Information"
xdotool key Down alt+o
question "$text_clear_data" "the model change"
xdotool key Return
question "$text_save" "the model change"
xdotool key n
gone --within 60 "Model Information" || fail "the Model Information dialog stayed"
answers "after Setup > Model Information"

# The table's own close (Ctrl+F4), the close Window > Close All gives each
# child (that menu is hidden): the close takes the typed value first, its
# box comes, and the table closes with the checked value in the image.
# Edit > Channel Information opens it again.
type_refused
xdotool key ctrl+F4
caution_answered Return "the table's close (Ctrl+F4)"
# Where the table's cells were, the empty client area: none of the cells'
# white.
table_gone() { ! area_holds 262 136 200 60 FFFFFF; }
wait_for 60 table_gone || { smoke_shot table-stayed.png; fail "the channel table stayed after Ctrl+F4 and the Caution box"; }
answers "after the table's close"
xdotool key alt+e Return
table_back() { ! table_gone; }
wait_for 60 table_back || fail "Edit > Channel Information did not open the table again"

type_refused
xdotool key alt+s Up Return
caution_answered Escape "Setup > Language File Setup"
dialog "Language File Setup" "Setup > Language File Setup"
xdotool key Down alt+o
gone --within 60 "Language File Setup" || fail "the Language File Setup dialog stayed"
running "after the language change"
answers "after Setup > Language File Setup"
smoke_shot after-language.png
# The other language's questions read otherwise: SIGINT ends the program
# unasked, with its own status.
kill -INT "$smoke_pid"
ended_with 130 "SIGINT after the language change"
echo "New, Open, the model and the language changes took the checked value"
cp "$out/SysInfo.start" "$out/prog/SysInfo.Ini"

# File > Exit (the last item: Up, Return): the exit question takes the
# focus from the cell, whose Caution box comes over it; Yes, then the save
# question saves the checked value.
start_on_main_window --sigterm
type_refused
xdotool key alt+f Up Return
caution_answered Return "File > Exit"
question "$text_exit" "File > Exit"
xdotool key Return
question "$text_save" "Yes to File > Exit"
xdotool key Return
saved_as "$out/exit.dat" "File > Exit"
ended_with 0 "Yes to File > Exit's questions"
echo "File > Exit saved the checked value"

# SIGTERM while the typed value waits for its check, and SIGTERM while its
# Caution box is up (Return in the cell brought it): the box is answered
# first, then the exit question; Yes, Yes save the checked value.
for when in typed box; do
  start_on_main_window --sigterm
    type_refused
  if [ "$when" = box ]; then
    xdotool key Return
    await_box "Return in the cell" "Caution" "$text_bad_frequency"
    kill -TERM "$smoke_pid"
    # The program has taken the signal once it answers the ping.
    answers "after SIGTERM under the Caution box"
  else
    kill -TERM "$smoke_pid"
  fi
  caution_answered Return "SIGTERM ($when)"
  question "$text_exit" "SIGTERM ($when)"
  xdotool key Return
  question "$text_save" "Yes to SIGTERM ($when)"
  xdotool key Return
  saved_as "$out/signal-$when.dat" "SIGTERM ($when)"
  ended_with 0 "Yes to SIGTERM's questions ($when)"
done
echo "refused cell commands passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
