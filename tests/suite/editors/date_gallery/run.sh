#!/usr/bin/env bash
# Usage: run.sh <date_gallery program> <output directory>
# Shows the form on a virtual X server of its own, opens the date edit's
# calendar with its drop-down button (the editor's day then shows selected),
# clicks the 20th, which closes it, moves the focus away and reads the new
# date's text on the editor; leaves calendar.png and screen.png. The program
# checks the editor's text and value.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
