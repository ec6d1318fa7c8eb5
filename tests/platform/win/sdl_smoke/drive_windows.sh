#!/usr/bin/env bash
# The part of run.sh for the windows-use program, inside the virtual X server
# (under the window manager VXN_SMOKE_WM names, else none): the menu by Alt
# keys, a combo box's own Alt+Down, a modal dialog above its owner, the focus
# back where it was, and Alt+F4.
set -euo pipefail
program=$1
out=$2

source "$(cd "$(dirname "$0")" && pwd)/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file state "$program" "$out"
rm -f "$out/dialog"

wait_for 60 test -f "$out/ready" || fail "the program did not come up"
read -r _ tx ty < <(grep '^tree' "$out/ready")
read -r _ cx cy < <(grep '^combo' "$out/ready")
read -r _ ox oy < <(grep '^owner' "$out/ready")
find_window --within 60 "Windows use" || fail "no X window titled 'Windows use'"
frame=$window
give_keys "$frame" "the frame"
state_is() { wait_for 60 grep -q "^$1\$" "$out/state"; }
windows=$(shown_windows)

# Alt+F opens the File menu with its first item chosen: Return runs Save.
# Alt is held a while, as a person holds it: the holds are minimum times by
# nature, and what they set off is waited for.
xdotool keydown alt
sleep 0.2
xdotool key f
sleep 0.4
xdotool keyup alt
wait_shown_windows $((windows + 1)) "Alt+F opened no File menu"
smoke_shot file-menu.png
xdotool key Return
state_is save=1 || fail "Alt+F did not open the File menu"
wait_shown_windows "$windows" "Return did not close the File menu"

# Alt+Down is the combo box's own: the list opens, Down Down Return picks the
# second item below, and the released Alt leaves the menu bar alone.
xdotool mousemove --sync "$cx" "$cy" click 1
wait_shown_windows $((windows + 1)) "a click on the combo box dropped no list"
xdotool key Escape
wait_shown_windows "$windows" "Escape did not close the combo box's list"
xdotool keydown alt
sleep 0.2
xdotool key Down
sleep 0.4
xdotool keyup alt
wait_shown_windows $((windows + 1)) "Alt+Down dropped no list"
xdotool key Down Down Return
state_is combo=2 || fail "Alt+Down, Down, Down, Return did not pick the second item below"
# Return came after the released Alt: a menu bar in menu mode would have
# taken the keys (and Return would have run Save again).
grep -q '^save=1$' "$out/state" || fail "releasing Alt after Alt+Down put the menu bar into menu mode"

# The tree of the frame has the focus; a modal dialog comes and goes; the
# focus is back on the tree.
xdotool mousemove --sync "$tx" "$ty" click 1
state_is tree=0 || fail "a click on the tree did not select its first node"
xdotool key ctrl+d
state_is dialog=1 || fail "Ctrl+D did not open the dialog"
wait_for 60 test -f "$out/dialog" || fail "the dialog did not say where it is"
read -r _ dx dy < <(grep '^dialog' "$out/dialog")
wait_pixel 60 "$dx" "$dy" = "255,255,0" || fail "the modal dialog is not on screen (pixel $seen), wanted 255,255,0"
# A click on the owner leaves the dialog on top, and keys still reach it:
# the Shift that the dialog counts comes after the click, so once it is
# counted the program has dealt with the click. It is the only key the
# dialog sees go down: Ctrl+D's Ctrl, still held when the dialog took the
# focus, is no press there.
xdotool mousemove --sync "$ox" "$oy" click 1
xdotool key shift
state_is dialogkeys=1 ||
  fail "after a click on its owner the dialog saw $(grep -o '[0-9]*$' <<<"$(grep '^dialogkeys=' "$out/state")") key presses, wanted 1 (the Shift)"
smoke_shot dialog-owner-clicked.png
wait_pixel 60 "$dx" "$dy" = "255,255,0" || fail "a click on its owner hid the modal dialog (pixel $seen), wanted 255,255,0"
xdotool key Escape
state_is dialog=2 || fail "Escape after a click on the owner did not close the dialog"
wait_for 60 focused "$frame" || fail "the frame did not get the focus back after the dialog"
xdotool key Down
state_is tree=1 || fail "after the dialog Down did not move in the tree"
grep -q '^editkeys=0$' "$out/state" || fail "after the dialog the keys went to the document's edit"

# Alt+F4 closes the frame through its close query; the program ends cleanly.
xdotool key alt+F4
state_is closequery=1 || fail "Alt+F4 did not ask the frame's close query"
wait_for 60 program_gone || fail "Alt+F4 did not close the frame"
trap - EXIT
status=0
wait "$smoke_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "windows use passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
