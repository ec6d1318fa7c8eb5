#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 30 test -f "$2/ready" || fail "the program did not come up"
read -r _ sx sy white < <(grep '^sheet' "$2/ready")
read -r _ dx dy desk < <(grep '^desk' "$2/ready")
read -r _ wx wy < <(grep '^wholepage' "$2/ready")
read -r _ nx ny < <(grep '^next' "$2/ready")
wait_for 10 test "$(pixel "$sx" "$sy")" = "$white" || fail "the sheet is not on screen: $(pixel "$sx" "$sy"), wanted $white"
test "$(pixel "$dx" "$dy")" = "$desk" || fail "the desk is not on screen: $(pixel "$dx" "$dy"), wanted $desk"
smoke_shot screen.png
xdotool mousemove --sync "$wx" "$wy" click 1
wait_for 10 test "$(pixel "$sx" "$sy")" = "$desk" ||
  fail "the whole-page button did not shrink the sheet: $(pixel "$sx" "$sy"), wanted $desk"
xdotool mousemove --sync "$nx" "$ny" click 1
sleep 1
smoke_shot screen-whole-page.png
smoke_end
echo "preview smoke passed; screenshots: $2/screen.png, $2/screen-whole-page.png"
