#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ sx sy selected < <(grep '^selected' "$2/ready")
read -r _ ax ay < <(grep '^nextarrow' "$2/ready")
read -r _ dx dy < <(grep '^day' "$2/ready")
read -r _ cx cy teal < <(grep '^clock' "$2/ready")
wait_pixel 60 "$sx" "$sy" = "$selected" ||
  fail "the selected day is not on screen: $seen, wanted $selected"
wait_pixel 60 "$cx" "$cy" = "$teal" || fail "the clock's hand is not on screen: $seen, wanted $teal"
wait_pixel 0 "$dx" "$dy" != "$selected" || fail "the day shows selected before it is clicked ($seen)"
xdotool mousemove --sync "$ax" "$ay" click 1
wait_pixel 60 "$sx" "$sy" != "$selected" || fail "the arrow did not step the month ($seen)"
xdotool mousemove --sync "$dx" "$dy" click 1
wait_pixel 60 "$dx" "$dy" = "$selected" ||
  fail "the clicked day does not show selected: $seen, wanted $selected"
smoke_shot screen.png
smoke_end
echo "calendar smoke passed; screenshot: $2/screen.png"
