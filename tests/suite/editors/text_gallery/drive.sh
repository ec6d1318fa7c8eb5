#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ tx ty text < <(grep '^text' "$2/ready")
read -r _ rx ry < <(grep '^righttext' "$2/ready")
read -r _ lx ly back < <(grep '^rightleft' "$2/ready")
read -r _ cx cy < <(grep '^lookupclick' "$2/ready")
read -r _ sx sy highlight < <(grep '^completion' "$2/ready")
wait_pixel 60 "$tx" "$ty" = "$text" || fail "the plain editor's text is not on screen: $seen, wanted $text"
wait_pixel 60 "$rx" "$ry" = "$text" || fail "the right-aligned text is not at the right: $seen, wanted $text"
wait_pixel 60 "$lx" "$ly" = "$back" || fail "the right-aligned editor shows something at its left: $seen, wanted $back"
wait_pixel 0 "$sx" "$sy" != "$highlight" || fail "the lookup editor shows a selection before typing ($seen)"
xdotool mousemove --sync "$cx" "$cy" click 1
xdotool type --delay 100 a
wait_pixel 60 "$sx" "$sy" = "$highlight" ||
  fail "typing does not show the completion selected: $seen, wanted $highlight"
# The pointer resting over an editor (hot tracking) while the editor typed
# into keeps the focus and its caret.
smoke_rest_wakeups "$rx" "$ry" "a text editor"
smoke_shot screen.png
smoke_end
echo "text editor smoke passed; screenshot: $2/screen.png"
