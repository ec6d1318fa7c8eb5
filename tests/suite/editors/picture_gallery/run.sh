#!/usr/bin/env bash
# Usage: run.sh <picture_gallery program> <output directory>
# Shows the radio-profile form on a virtual X server of its own, checks that
# the screen shows the image editor's picture where the program drew it,
# opens the BLOB editor's popup with its button, types a line into the memo
# and closes the popup with OK, and leaves screen.png; the program checks the
# stored notes before it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
