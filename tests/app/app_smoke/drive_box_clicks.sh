#!/usr/bin/env bash
# Every box the program shows answered by a click on each of its buttons, as
# a person answers it with the mouse (run.sh ... drive_box_clicks.sh;
# VXN_RADIO_SIMULATOR names the simulator program; under the window manager
# VXN_SMOKE_WM names, else none). COM1 is a link to the port of the
# simulated radio serving the case (or to no port at all). A table of cases:
# what brings the box up, the box's title and text, the button clicked, and
# what the click must do (as its key does). The dialogs' own buttons are
# clicked too: Ok starts each transfer, Cancel closes a dialog that stays
# after its box; Ok and Cancel of the setup dialogs (language, port, model),
# of the print dialog and of the file dialogs (Open, Save As, the virtual
# printer's). A click that does not answer its box or close its dialog
# fails the run, naming the box or dialog and the button.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/work.dat "$out"/clicked.dat "$out"/com1
head -c 448 /dev/zero | tr '\0' '\377' >"$out/radio.mem"

# serve <fault>: COM1 is a simulated radio with that fault ("none" for a
# clean one); "no-port": COM1 names no device.
serve() {
  stop_simulator
  simulator_pid=""
  if [ "$1" = no-port ]; then
    ln -sfn "$out/no-such-port" "$out/com1"
  else
    start_simulator "$simulator" 0 N41A "$1"
    ln -sfn "$slave" "$out/com1"
  fi
  trap 'smoke_finish; stop_simulator' EXIT
}
serve none
export VXN_COM1=$out/com1
# A print server's socket that nobody serves: no printer but the virtual one.
export CUPS_SERVER=$out/no-print-server.sock
start_on_main_window

# click_at <window> <x> <y>: a click at that point of the window's client
# area, the pointer moved there first.
click_at() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync "$((X + $2))" "$((Y + $3))" click 1
}
# click_box_button <box> <buttons> <index>: a click on the button at that
# index (0 the leftmost) of a box's row of that many buttons, laid out as
# the program lays out its boxes: 75 wide, 25 high, 10 apart, centred, 8
# above the bottom edge.
click_box_button() {
  local X Y WIDTH HEIGHT SCREEN WINDOW row
  eval "$(xdotool getwindowgeometry --shell "$1")"
  row=$(($2 * 75 + ($2 - 1) * 10))
  click_at "$1" "$(((WIDTH - row) / 2 + $3 * 85 + 37))" "$((HEIGHT - 8 - 12))"
}
# The transfer dialogs' buttons, in their client areas.
dialog_ok=(119 74)
dialog_cancel=(224 74)

# answer_by_click <case> <title> <text> <buttons> <index> <button name>: the
# box of that title saying that text is up; after a picture of it, a click
# on the button answers it: the box goes.
answer_by_click() {
  await_box "$1" "$2" "$3"
  local box=$window
  shot_when_drawn "$box" "$1-box.png"
  if [ "${VXN_SMOKE_WM:-}" ] && [ "${iconify_first:-}" ]; then
    # The box iconified and brought back, as a task bar's click does.
    xdotool windowminimize "$box"
    wait_for 60 bash -c "! xwininfo -id $box | grep -q IsViewable" || fail "the box \"$3\" was not iconified ($1)"
    xdotool windowactivate "$box" 2>/dev/null || true
    wait_for 60 viewable "$box" || fail "the box \"$3\" did not come back from the iconify ($1)"
  fi
  wait_for 60 window_drawn "$box" || fail "the box \"$3\" was never drawn ($1)"
  click_box_button "$box" "$4" "$5"
  wait_for 20 gone_window "$box" ||
    fail "a click on $6 did not answer the box \"$2\" saying \"$3\" ($1; $(boxes_shown))"
}
gone_window() { ! viewable "$1"; }

# transfer_by_clicks <case> <key> <dialog title> <wanted text> <after>: the
# key opens the dialog, a click on its Ok starts the transfer, and a click on
# OK answers the box that ends it; the dialog then closes, or with <after>
# "stays" it stays (a completed write, a refused model) and a click on its
# Cancel closes it. A
# transfer a busy machine ended in the link-error box is tried again, five
# times at most (not for the link error wanted).
transfer_by_clicks() {
  local attempt
  for attempt in 1 2 3 4 5; do
    give_keys "$main" "the main window ($1)"
    xdotool key "$2"
    wait_for 60 find_window "$3" || fail "$2 opened no dialog \"$3\" ($1)"
    local dialog=$window
    wait_for 60 window_drawn "$dialog" || fail "the dialog \"$3\" was never drawn ($1)"
    click_at "$dialog" "${dialog_ok[@]}"
    wait_for 120 find_box "Confirmation" "${transfer_texts[@]}" || fail "a click on Ok of \"$3\" ended in no box ($1; $(boxes_shown))"
    local said=$box_text
    [ "$said" = "$4" ] || [ "$said" = "$text_link_error" ] ||
      fail "the transfer ended in the box saying \"$said\", wanted \"$4\" ($1)"
    answer_by_click "$1" "Confirmation" "$said" 1 0 OK
    if [ "$said" = "$4" ] && [ "$5" = stays ]; then
      wait_for 60 window_drawn "$dialog" || fail "the dialog \"$3\" was not drawn after \"$said\" ($1)"
      click_at "$dialog" "${dialog_cancel[@]}"
    fi
    wait_for 60 gone "$3" || fail "the dialog \"$3\" stayed after a click on OK of the box \"$said\" ($1)"
    [ "$said" != "$4" ] || return 0
    echo "the $1 ended in the link-error box (attempt $attempt): the radio answered too late on a busy machine"
  done
  fail "five transfers in a row ended in the link-error box ($1)"
}

# The boxes that end a transfer, each answered by a click on OK; under a
# window manager the completed read's box is iconified first.
iconify_first=1 transfer_by_clicks read-completed ctrl+r "Read data From radio" "$text_read_ok" closes
transfer_by_clicks write-completed ctrl+w "Write data to radio" "$text_write_ok" stays
serve wrong-model
transfer_by_clicks model-wrong ctrl+r "Read data From radio" "$text_model_wrong" stays
serve stray-before-read:10
transfer_by_clicks link-error ctrl+r "Read data From radio" "$text_link_error" closes
# A port that cannot be opened: the box comes as the read dialog opens, and
# the dialog closes once a click on OK answered it.
serve no-port
give_keys "$main" "the main window (port-error)"
xdotool key ctrl+r
wait_for 60 find_window "Read data From radio" || fail "Ctrl+R opened no read dialog (port-error)"
answer_by_click port-error "Confirmation" "$text_port_error" 1 0 OK
wait_for 60 gone "Read data From radio" || fail "the read dialog stayed after a click on OK of the port error"
serve none

# The channel table's Caution box: a frequency the band refuses typed into
# channel 1's RX Frequency cell, Return; a click on OK answers the box.
give_keys "$main" "the main window (caution)"
xdotool mousemove --sync 300 145 click 1
wait_for 60 focused "$main" || fail "a click on the cell did not give the main window the keys"
xdotool type --delay 20 4002.975
xdotool key Return
answer_by_click caution "Caution" "$text_bad_frequency" 1 0 OK

# edit_cell <row> <frequency>: that channel's RX Frequency cell gets the
# frequency, ended by Return.
edit_cell() {
  give_keys "$main" "the main window (channel $1)"
  xdotool mousemove --sync 300 "$((145 + 21 * ($1 - 1)))" click 1
  wait_for 60 focused "$main" || fail "a click on channel $1's cell did not give the main window the keys"
  xdotool type --delay 20 "$2"
  xdotool key Return
}
# program_ended <what>: the program has ended, with status 0.
program_ended() {
  wait_for 60 bash -c "! kill -0 $smoke_pid 2>/dev/null" || fail "the program did not end ($1)"
  trap stop_simulator EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status ($1)"
}

# A text that is no number in channel 4's RX Frequency cell: the Caution box
# "Frequecy is Out of range." is answered by a click on OK.
edit_cell 4 1.2.3
answer_by_click out-of-range "Caution" "$text_out_of_range" 1 0 OK

# The dialogs' buttons, each at its place in the dialog's client area (the
# form's Left + Width / 2 and Top + Height / 2, moved by the frame the
# program draws: 2 across, 22 down): a click on each closes its dialog as
# its key does.
language_ok=(148 93) language_cancel=(240 93)
port_ok=(192 193) port_cancel=(284 193)
model_ok=(148 121) model_cancel=(240 121)
print_ok=(352 264) print_cancel=(436 264)
file_ok=(388 259) file_cancel=(388 291)
# open_dialog <case> <title> <key>...: the keys, given to the main window,
# bring up the dialog of that title; dialog is its window, drawn.
open_dialog() {
  local what=$1 title=$2
  shift 2
  give_keys "$main" "the main window ($what)"
  xdotool key "$@"
  wait_for 60 find_window "$title" || fail "$* showed no dialog \"$title\" ($what; $(boxes_shown))"
  dialog=$window
  wait_for 60 window_drawn "$dialog" || fail "the dialog \"$title\" was never drawn ($what)"
}
# close_by_click <case> <title> <button name> <x> <y>: a click at that point
# of the dialog (open_dialog) closes it.
close_by_click() {
  click_at "$dialog" "$4" "$5"
  wait_for 20 gone_window "$dialog" ||
    fail "a click on $3 did not close the dialog \"$2\" ($1; $(boxes_shown))"
}
# Setup's dialogs, closed by Cancel and by Ok with nothing changed.
open_dialog language-cancel "Language File Setup" alt+s Up Return
close_by_click language-cancel "Language File Setup" Cancel "${language_cancel[@]}"
open_dialog language-ok "Language File Setup" alt+s Up Return
close_by_click language-ok "Language File Setup" Ok "${language_ok[@]}"
open_dialog port-cancel "Communication Port" alt+s c
close_by_click port-cancel "Communication Port" Cancel "${port_cancel[@]}"
open_dialog port-ok "Communication Port" alt+s c
close_by_click port-ok "Communication Port" Ok "${port_ok[@]}"
open_dialog model-cancel "Model Information" alt+s m
close_by_click model-cancel "Model Information" Cancel "${model_cancel[@]}"
# Ok on a changed image asks to clear the data: No keeps the image (the
# changed cell), Yes asks to save it, and No to that starts a new image.
edit_cell 5 463.5
open_dialog model-ok-clear-no "Model Information" alt+s m
close_by_click model-ok-clear-no "Model Information" Ok "${model_ok[@]}"
answer_by_click clear-no "Confirmation" "$text_clear" 2 1 No
open_dialog model-ok-clear-yes "Model Information" alt+s m
close_by_click model-ok-clear-yes "Model Information" Ok "${model_ok[@]}"
answer_by_click clear-yes "Confirmation" "$text_clear" 2 0 Yes
answer_by_click clear-yes-save-no "Confirmation" "$text_save" 2 1 No
wait_for 60 find_window "N41/N42" || fail "the model change after Yes, No gave no new image"

# Print: Cancel in the print dialog, Cancel in the virtual printer's save
# dialog (no print server answers: the virtual printer is the only one), and
# Save there after a typed name.
printed=$out/printed.pdf
rm -f "$printed"
# The print dialog is the report engine's, titled in its own words.
print_title="打印"
# await_print_file_dialog: the virtual printer's save dialog, whose title
# names the job after its own words, is up and drawn; dialog is its window.
print_file_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --classname "^${smoke_program##*/}\$" 2>/dev/null); do
    print_file_title=$(xdotool getwindowname "$w" 2>/dev/null)
    case $print_file_title in "Save Print Output As"*) dialog=$w; return 0 ;; esac
  done
  return 1
}
await_print_file_dialog() {
  wait_for 60 print_file_dialog || fail "OK in the print dialog asked for no file ($(boxes_shown))"
  wait_for 60 window_drawn "$dialog" || fail "the print's save dialog was never drawn"
}
open_dialog print-cancel "$print_title" ctrl+p
close_by_click print-cancel "$print_title" Cancel "${print_cancel[@]}"
open_dialog print-ok "$print_title" ctrl+p
close_by_click print-ok "$print_title" OK "${print_ok[@]}"
await_print_file_dialog
close_by_click print-file-cancel "$print_file_title" Cancel "${file_cancel[@]}"
open_dialog print-ok-again "$print_title" ctrl+p
close_by_click print-ok-again "$print_title" OK "${print_ok[@]}"
await_print_file_dialog
give_keys "$dialog" "the print's save dialog"
xdotool key End shift+Home
xdotool type --delay 20 "$printed"
close_by_click print-file-save "$print_file_title" Save "${file_ok[@]}"
wait_for 60 test -s "$printed" || fail "Save in the print's save dialog printed nothing"

# The file dialogs: Cancel in Open and in Save As changes nothing; a typed
# name and a click on Save writes the file, one on Open opens it.
open_dialog open-cancel "Open" ctrl+o
close_by_click open-cancel "Open" Cancel "${file_cancel[@]}"
open_dialog save-as-cancel "Save As" ctrl+a
close_by_click save-as-cancel "Save As" Cancel "${file_cancel[@]}"
[ ! -e "$out/clicked.dat" ] || fail "clicked.dat exists before it was saved"
open_dialog save-as-save "Save As" ctrl+a
give_keys "$dialog" "the save dialog"
xdotool type --delay 20 "$out/clicked.dat"
close_by_click save-as-save "Save As" Save "${file_ok[@]}"
wait_for 60 test -s "$out/clicked.dat" || fail "a click on Save in the save dialog saved no file"
open_dialog open-open "Open" ctrl+o
give_keys "$dialog" "the open dialog"
xdotool type --delay 20 "$out/clicked.dat"
close_by_click open-open "Open" Open "${file_ok[@]}"
wait_for 60 find_window "N41/N42 [$out/clicked.dat]" || fail "a click on Open did not open clicked.dat"
# A new image (the opened one is unchanged: no question) for the cases below.
give_keys "$main" "the main window (new image)"
xdotool key ctrl+n
wait_for 60 find_window "N41/N42" || fail "Ctrl+N gave no new image"

# The exit question: a click on No keeps the program.
give_keys "$main" "the main window (exit-no)"
xdotool key alt+F4
answer_by_click exit-no "Confirmation" "$text_exit" 2 1 No
kill -0 "$smoke_pid" 2>/dev/null || fail "a click on No of the exit question ended the program"
# The save question before a new image: a click on Yes saves the changed
# image under its name.
save_as_typed "$out/work.dat"
wait_for 60 find_window "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"
saved=$(md5sum <"$out/work.dat")
edit_cell 2 462.5
give_keys "$main" "the main window (save-yes)"
xdotool key ctrl+n
answer_by_click save-yes "Confirmation" "$text_save" 2 0 Yes
wait_for 60 bash -c "[ \"\$(md5sum <'$out/work.dat')\" != '$saved' ]" ||
  fail "a click on Yes of the save question did not save work.dat"
wait_for 60 find_window "N41/N42" || fail "Ctrl+N after the save gave no new image"
# The exit question's Yes on a changed new image asks to save it; a click
# on No ends the program with no file written. The settings file cannot be
# written on the way out (a folder stands in its place): the box that says
# so is answered by a click on OK, and the program ends.
saved=$(md5sum <"$out/work.dat")
edit_cell 3 463.5
settings=$out/prog/SysInfo.Ini
rm -f "$settings"
mkdir "$settings"
text_settings_not_saved="Cannot open file \"$settings\". Is a directory"
extra_box_texts+=("$text_settings_not_saved")
give_keys "$main" "the main window (exit-yes)"
xdotool key alt+F4
answer_by_click exit-yes "Confirmation" "$text_exit" 2 0 Yes
answer_by_click save-no "Confirmation" "$text_save" 2 1 No
answer_by_click settings-not-saved "Confirmation" "$text_settings_not_saved" 1 0 OK
program_ended "after No to the save question"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "a click on No of the save question changed work.dat"
echo "box clicks passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
