#!/usr/bin/env bash
# The part of run.sh for the desktop-use program's MDI frame, inside the
# virtual X server (no window manager): the maximised child is restored,
# maximised again, worked from its system menu and closed, all by mouse on
# the frame's menu bar.
set -euo pipefail
program=$1
out=$2

source "$(cd "$(dirname "$0")" && pwd)/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file state "$program" "$out" mdi

wait_for 60 test -f "$out/ready" || fail "the program did not come up"
read -r _ cx cy < <(grep '^close' "$out/ready")
read -r _ rx ry < <(grep '^restore' "$out/ready")
read -r _ ix iy < <(grep '^icon' "$out/ready")
read -r _ tx ty < <(grep '^caption' "$out/ready")
find_window --within 60 || fail "no X window of class '$(basename "$program")'"
give_keys "$window" "the frame"
wait_for 60 grep -q '^child=2$' "$out/state" || fail "the child did not come up maximised"
smoke_shot mdi.png

# The press before each double click lands elsewhere (the menu bar, a
# menu), so it never makes a double click with the caption's first press.
maximise_again() {
  xdotool mousemove --sync "$tx" "$ty" click --repeat 2 --delay 80 1
  wait_for 60 grep -q '^child=2$' "$out/state" || fail "a double click on the child's caption did not maximise it"
}

xdotool mousemove --sync "$rx" "$ry" click 1
wait_for 60 grep -q '^child=0$' "$out/state" || fail "the restore button in the menu bar did not restore the child"
maximise_again
# The icon drops the child's system menu; its first item restores.
windows=$(shown_windows)
xdotool mousemove --sync "$ix" "$iy" click 1
wait_shown_windows $((windows + 1)) "the icon in the menu bar dropped no system menu"
xdotool key Down Return
wait_for 60 grep -q '^child=0$' "$out/state" || fail "the child's system menu did not drop from its icon in the menu bar"
maximise_again
xdotool mousemove --sync "$cx" "$cy" click 1
wait_for 60 grep -q '^childclosed=1$' "$out/state" || fail "the close button in the menu bar did not close the child"

smoke_end
echo "mdi use passed"
