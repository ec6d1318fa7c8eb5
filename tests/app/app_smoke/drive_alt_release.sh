#!/usr/bin/env bash
# Dialogs closed by their own Alt shortcut, as a person does it: Alt held,
# the letter pressed, the dialog gone, and only then Alt let go (run.sh ...
# drive_alt_release.sh; VXN_RADIO_SIMULATOR names the simulator program;
# under the window manager VXN_SMOKE_WM names, else none). After each, the
# main window's menu bar is not left selected: Ctrl+S saves the file at
# once, and no menu opens. The dialogs: write and read (Alt+C), model, port
# and language (Alt+C), and the exit question (Alt+N). The keys go where the
# program puts the focus: nothing here gives it to a window.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/work.dat

# The read and write dialogs stay open only with a radio port that opens.
start_simulator "$simulator" 2400

start_on_main_window

# The fresh image saved under a typed path: Ctrl+S saves it from now on
# without a dialog.
save_as_typed "$out/work.dat"

# saved_after_mark: work.dat was written since it was marked (its time set
# back to 2000).
mark_file() { touch -d '2000-01-01 00:00:00' "$out/work.dat"; }
saved_after_mark() { [ "$(stat -c %Y "$out/work.dat")" -gt 946771200 ]; }

# closed_by_alt <what> <title> <text> <letter> <key...>: the keys open the
# dialog titled so (a box saying the text, unless it is "-"); Alt held, the
# letter closes it; Alt is let go once the dialog is gone and the main
# window has the keys again; then Ctrl+S must save.
closed_by_alt() {
  local what=$1 title=$2 text=$3 letter=$4
  shift 4
  # The keys go to the main window only once it has them back from what
  # was closed before.
  wait_for 60 focused "$main" || fail "the main window did not have the keys before $*"
  xdotool key "$@"
  if [ "$text" = - ]; then
    find_window --within 60 "$title" || fail "$* opened no $what"
  else
    await_box "$*" "$title" "$text"
  fi
  take_keys "the $what"
  mark_file
  xdotool keydown alt
  xdotool key "$letter"
  gone --within 60 "$title" || { xdotool keyup alt; fail "Alt+$letter did not close the $what"; }
  wait_for 60 focused "$main" || { xdotool keyup alt; fail "the main window did not get the keys back after the $what"; }
  xdotool keyup alt
  xdotool key ctrl+s
  wait_for 60 saved_after_mark || {
    smoke_shot "unsaved-after-${what// /-}.png"
    fail "after the $what closed by Alt+$letter with Alt still held, Ctrl+S saved nothing ($(shown_windows) windows of the program shown: a menu bar left selected takes the keys; the screen is in unsaved-after-${what// /-}.png)"
  }
  [ "$(shown_windows)" = 1 ] || fail "after the $what and Ctrl+S, $(shown_windows) windows of the program are shown, wanted the main window alone"
  echo "$what: Ctrl+S saved after Alt+$letter"
}

closed_by_alt "write dialog" "Write data to radio" - c ctrl+w
closed_by_alt "read dialog" "Read data From radio" - c ctrl+r
# The Setup menu is a window of its own: its letter goes to it once shown.
open_setup() {
  xdotool key alt+s
  wait_shown_windows 2 "Alt+S opened no Setup menu"
}
open_setup
closed_by_alt "model dialog" "Model Information" - c m
open_setup
closed_by_alt "port dialog" "Communication Port" - c c
open_setup
closed_by_alt "language dialog" "Language File Setup" - c Up Return
# The exit question, a message box, answered No by Alt+N.
closed_by_alt "exit question" "Confirmation" "$text_exit" n alt+F4

# A lone Alt selects the menu bar; the focus then taken by another program
# and given back ends that mode, as any change of the activation does: Ctrl+S
# saves at once. (Alt+Tab and Alt+F4 can leave the window a lone Alt when
# the window manager takes its second key late.) The focus goes and comes
# back read as it comes, and read in one batch (the program stopped while
# both happen, as on a busy machine).
start_other_program
# lone_alt_then_focus_away_and_back <how>: "as they come" or "in one batch".
lone_alt_then_focus_away_and_back() {
  # The other program may have come up with the focus: the main window
  # takes it back.
  activate "$main"
  give_keys "$main" "the main window"
  mark_file
  # The menu bar's first item ("File") is drawn selected once the program
  # took the lone Alt.
  area_mark bar.ppm 0 20 50 18
  xdotool key alt
  wait_area_change 60 bar.ppm 0 20 50 18 || fail "a lone Alt selected no menu bar item ($1)"
  [ "$1" = "as they come" ] || kill -STOP "$smoke_pid"
  activate "$other"
  give_keys "$other" "the other program"
  activate "$main"
  give_keys "$main" "the main window, given back"
  [ "$1" = "as they come" ] || kill -CONT "$smoke_pid"
  xdotool key ctrl+s
  wait_for 60 saved_after_mark || {
    smoke_shot "unsaved-after-focus-change-${1// /-}.png"
    fail "after a lone Alt and the focus to another program and back ($1), Ctrl+S saved nothing (a menu bar left selected takes the keys; the screen is in unsaved-after-focus-change-${1// /-}.png)"
  }
  [ "$(shown_windows)" = 1 ] || fail "after the focus change ($1) and Ctrl+S, $(shown_windows) windows of the program are shown, wanted the main window alone"
  echo "lone Alt and a focus change ($1): Ctrl+S saved"
}
lone_alt_then_focus_away_and_back "as they come"
lone_alt_then_focus_away_and_back "in one batch"
# A lone Alt pressed as the focus comes back, read in one batch with the
# focus change (the program stopped while both happen): the key is found
# down as the focus comes, and its press is still a press. It selects the
# menu bar; Escape leaves it, and Ctrl+S saves.
activate "$other"
give_keys "$other" "the other program"
mark_file
area_mark bar.ppm 0 20 50 18
kill -STOP "$smoke_pid"
activate "$main"
give_keys "$main" "the main window, given back"
xdotool keydown alt
kill -CONT "$smoke_pid"
xdotool keyup alt
wait_area_change 60 bar.ppm 0 20 50 18 || fail "a lone Alt pressed as the focus came back selected no menu bar item"
xdotool key Escape
xdotool key ctrl+s
wait_for 60 saved_after_mark || fail "after a lone Alt pressed as the focus came back and Escape, Ctrl+S saved nothing"
[ "$(shown_windows)" = 1 ] || fail "after the lone Alt pressed as the focus came back, $(shown_windows) windows of the program are shown, wanted the main window alone"
echo "lone Alt pressed as the focus came back: the menu bar selected, then Ctrl+S saved"
stop_other_program
activate "$main"
give_keys "$main" "the main window, after the other program"

# Alt+F4 asks the exit question; Return answers Yes and the program ends
# with status 0 (the image is saved: nothing more is asked).
xdotool key alt+F4
await_box "Alt+F4" "Confirmation" "$text_exit"
take_keys "the exit question"
xdotool key Return
trap stop_simulator EXIT
wait_for 60 program_gone || { kill -KILL "$smoke_pid"; fail "the program did not end after Yes"; }
status=0
wait "$smoke_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "alt release passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
