#!/usr/bin/env bash
# Usage: run.sh <calendar_gallery program> <output directory>
# Shows the form on a virtual X server of its own, checks that the selected
# day is on the screen, steps to the next month with the header's arrow and
# clicks a day of it, which then shows selected; leaves screen.png. The
# program checks the date the calendar holds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
