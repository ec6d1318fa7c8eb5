#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ px py picture < <(grep '^picture' "$2/ready")
read -r _ bx by < <(grep '^blobbutton' "$2/ready")
wait_pixel 60 "$px" "$py" = "$picture" ||
  fail "the image editor's picture is not on screen: $seen, wanted $picture"
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 60 test -f "$2/popup" || fail "the BLOB editor's popup did not open"
read -r _ ox oy < <(grep '^okbutton' "$2/popup")
xdotool key --delay 100 ctrl+End Return
xdotool type --delay 100 "Typed on screen"
smoke_shot popup.png
xdotool mousemove --sync "$ox" "$oy" click 1
wait_for 60 grep -q "Typed on screen" "$2/closed" 2>/dev/null ||
  fail "OK did not close the popup with the typed line: $(cat "$2/closed" 2>/dev/null || echo "still open")"
smoke_shot screen.png
smoke_end
echo "picture editor smoke passed; screenshots: $2/popup.png, $2/screen.png"
