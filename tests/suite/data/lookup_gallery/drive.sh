#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 30 test -f "$2/ready" || fail "the program did not come up"
read -r _ tx ty text < <(grep '^text' "$2/ready")
read -r _ rx ry < <(grep '^firstrow' "$2/ready")
read -r _ hx hy highlight < <(grep '^highlight' "$2/ready")
wait_for 10 test "$(pixel "$tx" "$ty")" = "$text" || fail "the editor's text is not on screen: $(pixel "$tx" "$ty"), wanted $text"
test "$(pixel "$hx" "$hy")" != "$highlight" || fail "the list shows before it is opened"
xdotool mousemove --sync "$tx" "$ty" click 1
xdotool key F4
wait_for 10 test "$(pixel "$hx" "$hy")" = "$highlight" || fail "F4 did not open the list on the value's row: $(pixel "$hx" "$hy"), wanted $highlight"
# The click put the caret in the text: the typing replaces the whole text.
xdotool key Home shift+End
xdotool type --delay 100 h
sleep 0.5
test "$(pixel "$hx" "$hy")" = "$highlight" || fail "the filtered list does not show its row highlighted: $(pixel "$hx" "$hy")"
smoke_shot typed.png
xdotool mousemove --sync "$rx" "$ry" click 1
wait_for 10 test "$(pixel "$hx" "$hy")" != "$highlight" || fail "the click did not close the list"
smoke_shot screen.png
smoke_end
echo "lookup combo box smoke passed; screenshots: $2/typed.png, $2/screen.png"
