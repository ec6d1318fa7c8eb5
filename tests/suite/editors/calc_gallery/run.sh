#!/usr/bin/env bash
# Usage: run.sh <calc_gallery program> <output directory>
# Shows the form on a virtual X server of its own, checks that the time edit's
# text is on the screen, opens the calculator with its drop-down button,
# clicks 1, 2, +, 3 and =, accepts with Enter and leaves screen.png; the
# program checks that the editor holds 15.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
