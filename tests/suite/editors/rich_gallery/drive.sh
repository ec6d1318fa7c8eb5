#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ tx ty text < <(grep '^memotext' "$2/ready")
read -r _ mx my < <(grep '^memoclick' "$2/ready")
read -r _ ix iy image < <(grep '^comboimage' "$2/ready")
read -r _ bx by < <(grep '^combobutton' "$2/ready")
read -r _ px py picked < <(grep '^pickrow' "$2/ready")
wait_pixel 60 "$tx" "$ty" = "$text" || fail "the memo's text is not on screen: $seen, wanted $text"
wait_pixel 60 "$ix" "$iy" = "$image" || fail "the image combo box does not show its item's image: $seen, wanted $image"
xdotool mousemove --sync "$mx" "$my" click 1
xdotool key --delay 100 ctrl+End Return
xdotool type --delay 100 "Line four"
xdotool key --delay 100 Return
xdotool type --delay 100 "Line five"
# The list has dropped when the place of the row to pick has changed.
area_mark row-before.ppm "$((px - 10))" "$((py - 4))" 20 8
xdotool mousemove --sync "$bx" "$by" click 1
wait_area_change 60 row-before.ppm "$((px - 10))" "$((py - 4))" 20 8 || fail "the button did not drop the list"
xdotool mousemove --sync "$px" "$py" click 1
wait_pixel 60 "$ix" "$iy" = "$picked" ||
  fail "the picked item's image is not shown: $seen, wanted $picked"
smoke_shot screen.png
smoke_end
echo "rich editor smoke passed; screenshot: $2/screen.png"
