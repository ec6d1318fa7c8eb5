#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ bx by < <(grep '^dropdown' "$2/ready")
read -r _ sx sy selected < <(grep '^selected' "$2/ready")
read -r _ dx dy < <(grep '^day' "$2/ready")
read -r _ ox oy < <(grep '^other' "$2/ready")
read -r _ nx ny text < <(grep '^newtext' "$2/ready")
read -r _ px py < <(grep '^oldtext' "$2/ready")
wait_pixel 60 "$px" "$py" = "$text" || fail "the editor's date is not on screen: $seen, wanted $text"
wait_pixel 0 "$sx" "$sy" != "$selected" || fail "the calendar shows before it is opened ($seen)"
wait_pixel 0 "$nx" "$ny" != "$text" || fail "the new date's text shows before it is chosen ($seen)"
xdotool mousemove --sync "$bx" "$by" click 1
wait_pixel 60 "$sx" "$sy" = "$selected" ||
  fail "the calendar did not open on the editor's day: $seen, wanted $selected"
smoke_shot calendar.png
xdotool mousemove --sync "$dx" "$dy" click 1
wait_pixel 60 "$sx" "$sy" != "$selected" || fail "the chosen day did not close the calendar ($seen)"
xdotool mousemove --sync "$ox" "$oy" click 1
wait_pixel 60 "$nx" "$ny" = "$text" ||
  fail "the editor does not show the chosen date: $seen, wanted $text"
wait_pixel 60 "$px" "$py" != "$text" || fail "the editor still shows the old date ($seen)"
smoke_shot screen.png
smoke_end
echo "date edit smoke passed; screenshots: $2/calendar.png, $2/screen.png"
