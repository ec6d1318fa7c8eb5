#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ fx fy face < <(grep '^face' "$2/ready")
read -r _ gx gy glyph < <(grep '^glyph' "$2/ready")
read -r _ ix iy image < <(grep '^treeimage' "$2/ready")
read -r _ cx cy < <(grep '^treeclick' "$2/ready")
read -r _ sx sy highlight < <(grep '^treeselected' "$2/ready")
read -r _ kx ky < <(grep '^checkclick' "$2/ready")
read -r _ mx my mark < <(grep '^checkmark' "$2/ready")
read -r _ rx ry < <(grep '^radioclick' "$2/ready")
read -r _ dx dy dot < <(grep '^radiodot' "$2/ready")
wait_pixel 60 "$fx" "$fy" = "$face" || fail "button face not on screen: $seen, wanted $face"
wait_pixel 60 "$gx" "$gy" = "$glyph" || fail "glyph not on screen: $seen, wanted $glyph"
wait_pixel 60 "$ix" "$iy" = "$image" || fail "tree node image not on screen: $seen, wanted $image"
wait_pixel 0 "$sx" "$sy" != "$highlight" || fail "a tree node shows selected before the click ($seen)"
xdotool mousemove --sync "$cx" "$cy" click 1
wait_pixel 60 "$sx" "$sy" = "$highlight" ||
  fail "the clicked tree node is not highlighted: $seen, wanted $highlight"
wait_pixel 0 "$mx" "$my" != "$mark" || fail "the unchecked box shows a mark before the click ($seen)"
wait_pixel 0 "$dx" "$dy" != "$dot" || fail "the radio button shows checked before the click ($seen)"
xdotool mousemove --sync "$kx" "$ky" click 1
xdotool mousemove --sync "$rx" "$ry" click 1
xdotool mousemove --sync 1 1
wait_pixel 60 "$mx" "$my" = "$mark" ||
  fail "the clicked check box shows no mark: $seen, wanted $mark"
wait_pixel 60 "$dx" "$dy" = "$dot" ||
  fail "the clicked radio button shows no dot: $seen, wanted $dot"
# The pointer resting over the radio button just clicked (hot tracking).
smoke_rest_wakeups "$rx" "$ry" "a radio button"
smoke_shot screen.png
smoke_end
echo "button smoke passed; screenshot: $2/screen.png"
