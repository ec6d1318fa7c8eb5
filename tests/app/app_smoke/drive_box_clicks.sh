#!/usr/bin/env bash
# Every box the program shows answered by a click on each of its buttons, as
# a person answers it with the mouse (run.sh ... drive_box_clicks.sh;
# VXN_RADIO_SIMULATOR names the simulator program; under the window manager
# VXN_SMOKE_WM names, else none). COM1 is a link to the port of the
# simulated radio serving the case (or to no port at all). A table of cases:
# what brings the box up, the box's title and text, the button clicked, and
# what the click must do (as its key does). The transfer dialogs' own
# buttons are clicked too: Ok starts each transfer, Cancel closes a dialog
# that stays after its box. A click that does not answer its box fails the
# run, naming the box and the button (drive_dialog_clicks.sh clicks the
# other dialogs and boxes).
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/work.dat "$out"/com1
head -c 448 /dev/zero | tr '\0' '\377' >"$out/radio.mem"

serve none
start_on_main_window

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
find_window --within 60 "Read data From radio" || fail "Ctrl+R opened no read dialog (port-error)"
answer_by_click port-error "Confirmation" "$text_port_error" 1 0 OK
gone --within 60 "Read data From radio" || fail "the read dialog stayed after a click on OK of the port error"
serve none

# The channel table's Caution box: a frequency the band refuses typed into
# channel 1's RX Frequency cell, Return; a click on OK answers the box.
give_keys "$main" "the main window (caution)"
xdotool mousemove --sync 300 145 click 1
wait_for 60 focused "$main" || fail "a click on the cell did not give the main window the keys"
xdotool type --delay 20 4002.975
xdotool key Return
answer_by_click caution "Caution" "$text_bad_frequency" 1 0 OK

# The exit question: a click on No keeps the program.
give_keys "$main" "the main window (exit-no)"
xdotool key alt+F4
answer_by_click exit-no "Confirmation" "$text_exit" 2 1 No
kill -0 "$smoke_pid" 2>/dev/null || fail "a click on No of the exit question ended the program"
# The save question before a new image: a click on Yes saves the changed
# image under its name.
save_as_typed "$out/work.dat"
find_window --within 60 "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"
saved=$(md5sum <"$out/work.dat")
edit_cell 2 462.5
give_keys "$main" "the main window (save-yes)"
xdotool key ctrl+n
answer_by_click save-yes "Confirmation" "$text_save" 2 0 Yes
wait_for 60 bash -c "[ \"\$(md5sum <'$out/work.dat')\" != '$saved' ]" ||
  fail "a click on Yes of the save question did not save work.dat"
find_window --within 60 "N41/N42" || fail "Ctrl+N after the save gave no new image"
# The exit question's Yes on a changed new image asks to save it; a click
# on No ends the program with no file written.
saved=$(md5sum <"$out/work.dat")
edit_cell 3 463.5
give_keys "$main" "the main window (exit-yes)"
xdotool key alt+F4
answer_by_click exit-yes "Confirmation" "$text_exit" 2 0 Yes
answer_by_click save-no "Confirmation" "$text_save" 2 1 No
program_ended "after No to the save question"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "a click on No of the save question changed work.dat"
echo "box clicks passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
