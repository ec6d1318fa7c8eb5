#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ tx ty text < <(grep '^text' "$2/ready")
read -r _ rx ry < <(grep '^firstrow' "$2/ready")
read -r _ hx hy highlight < <(grep '^highlight' "$2/ready")
wait_pixel 60 "$tx" "$ty" = "$text" || fail "the editor's text is not on screen: $seen, wanted $text"
wait_pixel 0 "$hx" "$hy" != "$highlight" || fail "the list shows before it is opened ($seen)"
xdotool mousemove --sync "$tx" "$ty" click 1
xdotool key F4
wait_pixel 60 "$hx" "$hy" = "$highlight" || fail "F4 did not open the list on the value's row: $seen, wanted $highlight"
# The click put the caret in the text: the typing replaces the whole text.
# The rows below the first are kept, to see the filter take them away.
area_mark rows.ppm "$((rx - 30))" "$((ry + 14))" 60 30
xdotool key Home shift+End
xdotool type --delay 100 h
wait_area_change 60 rows.ppm "$((rx - 30))" "$((ry + 14))" 60 30 || fail "typing h did not filter the open list"
wait_pixel 60 "$hx" "$hy" = "$highlight" || fail "the filtered list does not show its row highlighted: $seen, wanted $highlight"
smoke_shot typed.png
xdotool mousemove --sync "$rx" "$ry" click 1
wait_pixel 60 "$hx" "$hy" != "$highlight" || fail "the click did not close the list ($seen)"
smoke_shot screen.png
smoke_end
echo "lookup combo box smoke passed; screenshots: $2/typed.png, $2/screen.png"
