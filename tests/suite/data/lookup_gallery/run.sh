#!/usr/bin/env bash
# Usage: run.sh <lookup_gallery program> <output directory>
# Shows the form on a virtual X server of its own, checks that the editor's
# text is on the screen, opens the list with F4, types "h" (the list keeps
# Harbour alone), leaves typed.png, clicks the row and leaves screen.png;
# the program checks that the editor holds Harbour's key.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../support/XSmoke.sh"
smoke_run "$1" "$2" "$here/drive.sh" xdotool
