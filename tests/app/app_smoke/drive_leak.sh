#!/usr/bin/env bash
# A drive that leaves a process of its own running (leftovers.sh runs it):
# a sleep started in a session of its own, so that neither its parent nor
# its process group holds it, named vxn-leaked-$VXN_LEAK_TOKEN. As
# VXN_LEAK_CASE says, the drive then ends well (passes), fails (fails), or
# waits to be killed (killed). <out>/mark holds the run's mark.
set -euo pipefail
out=$2
# The run's x_look server (XSmoke.sh), answering: it must end with the
# drive however the drive ends; <out>/server holds its pid.
source "$(cd "$(dirname "$0")" && pwd)/../../support/XSmoke.sh"
x_serve_ask x_look windows no-such-class || { echo "no x_look server answered"; exit 4; }
echo "$x_serve_PID" >"$out/server"
setsid bash -c 'exec -a "$0" sleep 3600' "vxn-leaked-$VXN_LEAK_TOKEN" </dev/null >/dev/null 2>&1 &
echo "$VXN_SMOKE_RUN" >"$out/mark"
case $VXN_LEAK_CASE in
  passes) exit 0 ;;
  fails) exit 3 ;;
  killed)
    touch "$out/leaked"
    exec sleep 3600
    ;;
esac
