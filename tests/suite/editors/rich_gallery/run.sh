#!/usr/bin/env bash
# Usage: run.sh <rich_gallery program> <output directory>
# Shows the channel-notes form on a virtual X server of its own, checks that
# the screen shows the memo's text and the picked item's image where the
# program drew them, types two lines into the memo, opens the image combo
# box, picks its last item, and leaves screen.png; the program checks what
# the editors hold before it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
