#!/usr/bin/env bash
# The part of run.sh for the desktop-use program, inside the virtual X
# server (no window manager).
set -euo pipefail
program=$1
out=$2

source "$(cd "$(dirname "$0")" && pwd)/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file state "$program" "$out"

wait_for 60 test -f "$out/ready" || fail "the program did not come up"
read -r _ ex ey < <(grep '^echo' "$out/ready")
find_window --within 60 || fail "no X window of class '$(basename "$program")'"

xdotool mousemove --sync "$ex" "$ey" click 1
# Without a window manager nobody hands out the keyboard focus at first.
give_keys "$window" "the form"

# A popup menu opens and is dismissed: the keyboard still works after it.
# The program tells when a popup menu is about to open; keys sent after
# that reach its loop.
xdotool click 3
wait_for 60 grep -q '^popups=1$' "$out/state" || fail "the right click opened no popup menu"
xdotool key Escape
xdotool type --delay 60 'ab'
wait_for 60 grep -q '^text=ab$' "$out/state" || fail "typing after a dismissed popup menu did not arrive"
xdotool mousemove --sync "$ex" "$ey" click 3
wait_for 60 grep -q '^popups=2$' "$out/state" || fail "the second right click opened no popup menu"
xdotool key Down Return
wait_for 60 grep -q '^first=1$' "$out/state" || fail "the popup menu's item was not chosen"
xdotool type --delay 60 'c'
wait_for 60 grep -q '^text=abc$' "$out/state" || fail "typing after a chosen popup menu item did not arrive"

# Alt+letter presses the button and toggles the check box once each.
xdotool key alt+a
xdotool key alt+c
wait_for 60 grep -q '^check=1$' "$out/state" || fail "Alt+C did not check the box"
# A click and a letter for the echo come after whatever the two keys set
# off: once the letter is there, a second press or toggle would be too.
xdotool mousemove --sync "$ex" "$ey" click 1
xdotool type --delay 60 'd'
wait_for 60 grep -q '^text=abcd$' "$out/state" || fail "typing after Alt+A and Alt+C did not arrive"
grep -q '^apply=1$' "$out/state" || fail "Alt+A did not press the button exactly once"
grep -q '^check=1$' "$out/state" || fail "Alt+C toggled the box more than once"

# An idle program sleeps: its threads' own wake-ups over a few quiet
# seconds, away from its window.
smoke_rest_wakeups 900 700 "nothing of the program"

# SIGTERM closes the form as a person would (close query, OnClose) and ends
# the program cleanly; the sanitizers find nothing.
smoke_end
grep -q '^closequery=1$' "$out/state" || fail "SIGTERM did not ask the form's close query"
grep -q '^closed=1$' "$out/state" || fail "SIGTERM did not close the form"
echo "desktop use passed"
