#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_start --sigterm --show-file ready "$1" "$2" --show
wait_for 60 test -f "$2/ready" || fail "the program did not come up"
read -r _ tx ty text < <(grep '^timetext' "$2/ready")
read -r _ dx dy < <(grep '^dropdown' "$2/ready")
read -r _ ex ey face < <(grep '^equals' "$2/ready")
wait_pixel 60 "$tx" "$ty" = "$text" || fail "the time edit's text is not on screen: $seen, wanted $text"
wait_pixel 0 "$ex" "$ey" != "$face" || fail "the calculator shows before it is opened ($seen)"
xdotool mousemove --sync "$dx" "$dy" click 1
wait_pixel 60 "$ex" "$ey" = "$face" || fail "the calculator did not open: $seen, wanted $face"
# The clicks land on different buttons (no two make a double click) and
# are taken in order; the program checks the editor's 15 when it ends.
for key in one two plus three equals; do
  read -r _ kx ky _ < <(grep "^$key" "$2/ready")
  xdotool mousemove --sync "$kx" "$ky" click 1
done
smoke_shot calculator.png
xdotool key Return
wait_pixel 60 "$ex" "$ey" != "$face" || fail "Enter did not close the calculator ($seen)"
smoke_shot screen.png
smoke_end
echo "calc edit smoke passed; screenshots: $2/calculator.png, $2/screen.png"
