#!/usr/bin/env bash
# Usage: run.sh <vxn> <folder of the files beside the program> <output directory> [driving script]
# Makes a scratch program folder (the program and its language and settings
# files) and a scratch config folder under the output directory, then runs
# drive.sh (or the driving script named) on a virtual X server of its own;
# leaves its screenshots there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/AppSmoke.sh"
program=$1 beside=$2 out=$3
prepare_program "$program" "$beside" "$out"
smoke_run "$out/prog/vxn" "$out" "$here/${4:-drive.sh}" xdotool
