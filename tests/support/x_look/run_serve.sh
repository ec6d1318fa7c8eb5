#!/usr/bin/env bash
# Usage: run_serve.sh <output directory>
# x_look serve against the calls it stands in for (drive_serve.sh), on a
# virtual X server of its own: every look and input step answered through
# the server answers as x_look or xdotool itself does, without a window
# manager and under openbox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../XSmoke.sh"
smoke_run xmessage "$1" "$here/drive_serve.sh" xdotool xmessage xev openbox
