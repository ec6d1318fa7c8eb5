#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ sx sy white < <(grep '^sheet' "$2/ready")
read -r _ dx dy desk < <(grep '^desk' "$2/ready")
read -r _ wx wy < <(grep '^wholepage' "$2/ready")
read -r _ nx ny < <(grep '^next' "$2/ready")
read -r _ bx by bw bh < <(grep '^statusbar' "$2/ready")
wait_pixel 60 "$sx" "$sy" = "$white" || fail "the sheet is not on screen: $seen, wanted $white"
wait_pixel 60 "$dx" "$dy" = "$desk" || fail "the desk is not on screen: $seen, wanted $desk"
smoke_shot screen.png
xdotool mousemove --sync "$wx" "$wy" click 1
wait_pixel 60 "$sx" "$sy" = "$desk" ||
  fail "the whole-page button did not shrink the sheet: $seen, wanted $desk"
# The next page shows when the status bar's page number has changed; the
# program checks which page it ends on.
area_mark status-before.ppm "$bx" "$by" "$bw" "$bh"
xdotool mousemove --sync "$nx" "$ny" click 1
wait_area_change 60 status-before.ppm "$bx" "$by" "$bw" "$bh" || fail "the next-page button did not change the status bar"
smoke_shot screen-whole-page.png
smoke_end
echo "preview smoke passed; screenshots: $2/screen.png, $2/screen-whole-page.png"
