#!/usr/bin/env bash
# Usage: run.sh <preview_gallery program> <output directory>
# Shows the preview window on a virtual X server of its own, checks that the
# sheet and the desk are on the screen where the program drew them, clicks
# the whole-page button and sees the sheet shrink, clicks the next-page
# button, and leaves screen.png. The program checks the page it ends on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
