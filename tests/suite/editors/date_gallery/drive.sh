#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 30 test -f "$2/ready" || fail "the program did not come up"
read -r _ bx by < <(grep '^dropdown' "$2/ready")
read -r _ sx sy selected < <(grep '^selected' "$2/ready")
read -r _ dx dy < <(grep '^day' "$2/ready")
read -r _ ox oy < <(grep '^other' "$2/ready")
read -r _ nx ny text < <(grep '^newtext' "$2/ready")
read -r _ px py < <(grep '^oldtext' "$2/ready")
wait_for 10 test "$(pixel "$px" "$py")" = "$text" || fail "the editor's date is not on screen: $(pixel "$px" "$py")"
test "$(pixel "$sx" "$sy")" != "$selected" || fail "the calendar shows before it is opened"
test "$(pixel "$nx" "$ny")" != "$text" || fail "the new date's text shows before it is chosen"
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 10 test "$(pixel "$sx" "$sy")" = "$selected" ||
  fail "the calendar did not open on the editor's day: $(pixel "$sx" "$sy"), wanted $selected"
smoke_shot calendar.png
xdotool mousemove --sync "$dx" "$dy" click 1
wait_for 10 test "$(pixel "$sx" "$sy")" != "$selected" || fail "the chosen day did not close the calendar"
xdotool mousemove --sync "$ox" "$oy" click 1
wait_for 10 test "$(pixel "$nx" "$ny")" = "$text" ||
  fail "the editor does not show the chosen date: $(pixel "$nx" "$ny"), wanted $text"
test "$(pixel "$px" "$py")" != "$text" || fail "the editor still shows the old date"
smoke_shot screen.png
smoke_end
echo "date edit smoke passed; screenshots: $2/calendar.png, $2/screen.png"
