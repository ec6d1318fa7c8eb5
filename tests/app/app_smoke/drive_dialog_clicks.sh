#!/usr/bin/env bash
# The dialogs' buttons and the boxes drive_box_clicks.sh does not meet, each
# answered by a click as a person answers it with the mouse (run.sh ...
# drive_dialog_clicks.sh; under the window manager VXN_SMOKE_WM names, else
# none): the Caution box "Frequecy is Out of range.", Ok and Cancel of the
# setup dialogs (language, port, model) and the clear-data question of a
# model change, OK and Cancel of the print dialog, Cancel and Save of the
# virtual printer's file dialog, Cancel and Save or Open of the file
# dialogs, and on the way out the exit and save questions and the box that
# says the settings could not be written. A click that does not answer its
# box or close its dialog fails the run, naming the box or dialog and the
# button.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
rm -f "$out"/clicked.dat "$out"/printed.pdf
# A print server's socket that nobody serves: no printer but the virtual one.
export CUPS_SERVER=$out/no-print-server.sock
start_on_main_window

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
# bring up the dialog of that title; dialog is its window, drawn. The print
# dialog comes once the pages are prepared, which a sanitizer build on a
# busy machine has taken half a minute and more to do.
open_dialog() {
  local what=$1 title=$2
  shift 2
  give_keys "$main" "the main window ($what)"
  xdotool key "$@"
  # A key that reaches the main window while it still leaves a modal step (a
  # print whose file is written, its dialog's loop not yet ended) is dropped,
  # as a disabled window drops keys; a person presses again, and so does this.
  # A shown window: the dialog of that title closed just before may still
  # have its window, hidden, until the program destroys it.
  if ! find_window --within 30 --shown "$title"; then
    echo "$* showed no dialog \"$title\" in 30 s ($what): pressed again" >&2
    give_keys "$main" "the main window ($what, again)"
    xdotool key "$@"
    find_window --within 270 --shown "$title" || fail "$* showed no dialog \"$title\" ($what; $(boxes_shown))"
  fi
  dialog=$window
  window_drawn --within 60 "$dialog" || fail "the dialog \"$title\" was never drawn ($what)"
}
# close_by_click <case> <title> <button name> <x> <y>: a click at that point
# of the dialog (open_dialog) closes it.
close_by_click() {
  click_at "$dialog" "$4" "$5"
  gone_window --within 20 "$dialog" ||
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
find_window --within 60 "N41/N42" || fail "the model change after Yes, No gave no new image"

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
  while IFS=$'\t' read -r w print_file_title; do
    case $print_file_title in "Save Print Output As"*) dialog=$w; return 0 ;; esac
  done < <(program_windows --shown --titled)
  return 1
}
await_print_file_dialog() {
  wait_for 60 print_file_dialog || fail "OK in the print dialog asked for no file ($(boxes_shown))"
  window_drawn --within 60 "$dialog" || fail "the print's save dialog was never drawn"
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
# The file is whole once its end-of-file mark is written.
pdf_whole() { [ -s "$1" ] && tail -c 64 "$1" | grep -qa '%%EOF'; }
wait_for 60 pdf_whole "$printed" || fail "Save in the print's save dialog printed no whole file"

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
find_window --within 60 "N41/N42 [$out/clicked.dat]" || fail "a click on Open did not open clicked.dat"
# A new image (the opened one is unchanged: no question) for the cases below.
give_keys "$main" "the main window (new image)"
xdotool key ctrl+n
find_window --within 60 "N41/N42" || fail "Ctrl+N gave no new image"

saved=$(md5sum <"$out/clicked.dat")
# The exit question's Yes on a changed new image asks to save it; a click
# on No ends the program, with clicked.dat as it was. The settings file
# cannot be written on the way out (a folder stands in its place): the box
# that says so is answered by a click on OK, and the program ends.
edit_cell 3 463.5
# The program reads keys in order: once a dialog opened by a later key shows,
# the edit's keys were taken, and the exit below cannot overtake them.
open_dialog edit-taken "Communication Port" alt+s c
close_by_click edit-taken "Communication Port" Cancel "${port_cancel[@]}"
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
[ "$(md5sum <"$out/clicked.dat")" = "$saved" ] || fail "a click on No of the save question changed clicked.dat"
echo "dialog clicks passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
