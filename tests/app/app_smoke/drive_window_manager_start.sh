#!/usr/bin/env bash
# The program started while a window manager starts, as on a desktop that
# starts both at log-in (run.sh ... drive_window_manager_start.sh;
# STALLED_WM and PING_WINDOW name the helper programs). The main window
# shows, drawn and with the keys, and the program answers a window
# manager's ping, whether the window manager (openbox)
# - takes the request to show the main window and never answers it, then
#   ends and a new one comes up (the program meanwhile answers the ping),
# - starts at the same moment as the program (a few rounds),
# - comes up only after the main window is shown.
# Each round ends the program by SIGINT, which ends it at once with status
# 130.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
stalled_wm=${STALLED_WM:?the stalled window manager program}
ping_window=${PING_WINDOW:?the ping program}
rounds_at_once=${VXN_WM_START_ROUNDS:-3}
command -v openbox >/dev/null || { echo "missing openbox: skipped"; exit 77; }
command -v xprop >/dev/null || { echo "missing xprop: skipped"; exit 77; }
wait_for 60 bash -c "xprop -root >/dev/null 2>&1" || fail "the X server $DISPLAY takes no client"
: >"$out/wm.log"

# A window manager manages while the window its check property names exists.
wm_managing() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}
wm_pid=""
stop_wm() {
  [ -n "$wm_pid" ] || return 0
  kill -TERM "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
}
# start_openbox: openbox, its output kept in <out>/wm.log; not waited for.
start_openbox() {
  echo "--- openbox, $1" >>"$out/wm.log"
  openbox >>"$out/wm.log" 2>&1 &
  wm_pid=$!
}
trap 'smoke_finish; stop_wm' EXIT

# start_program: the program on the desktop backend; main is its main
# window once the program has made it (shown or not).
start_program() {
  smoke_start "$program" "$out"
  trap 'smoke_finish; stop_wm' EXIT
  find_window --within 300 "N41/N42" || fail "no main window titled N41/N42 ($1)"
  main=$window
}
# main_up <what>: the main window is shown, drawn, has the keys (a window
# manager gives them to a window it shows; without one the program takes
# them) and the program answers a ping.
main_up() {
  viewable --within 120 "$main" || fail "the main window never showed ($1)"
  window_drawn --within 60 "$main" || fail "the main window was never drawn ($1)"
  wait_for 60 focused "$main" || fail "the main window did not get the keys ($1)"
  "$ping_window" "$main" 60 || fail "the program did not answer the ping ($1)"
}
# end_program <what>: SIGINT ends the program at once, with status 130.
end_program() {
  trap 'stop_wm' EXIT
  kill -INT "$smoke_pid"
  local status=0
  wait_for 60 program_gone || fail "SIGINT did not end the program ($1)"
  wait "$smoke_pid" || status=$?
  [ "$status" = 130 ] || fail "the program ended with status $status after SIGINT, not 130 ($1)"
  stop_wm
}

# A window manager that takes the request to show the main window and never
# answers it: the program goes on (it answers the ping), and once that
# manager has ended and openbox has come up, the main window shows.
exec {stalled_out}< <(exec "$stalled_wm" 2>>"$out/wm.log")
wm_pid=$!
said=""
read -r -t 60 said <&"$stalled_out" || true
[ "$said" = managing ] || fail "the stalled window manager did not start"
start_program "a stalled window manager"
"$ping_window" "$main" 60 || fail "the program did not answer the ping while a window manager held its main window unshown"
viewable "$main" && fail "the stalled window manager let the main window show"
stop_wm
start_openbox "after the stalled one"
wait_for 60 wm_managing || fail "openbox did not come up after the stalled window manager"
# The window may have been shown in the gap between the two managers, and
# taken over by openbox, which hands the focus to no window it takes over:
# an activation (a task bar's click) gives it.
viewable --within 120 "$main" || fail "the main window never showed after openbox came up"
xdotool windowactivate "$main" 2>/dev/null || true
main_up "openbox after a stalled window manager"
end_program "a stalled window manager"

# openbox and the program started at the same moment.
for ((round = 1; round <= rounds_at_once; round++)); do
  start_openbox "started with the program, round $round"
  start_program "started with openbox, round $round"
  main_up "started with openbox, round $round"
  wait_for 60 wm_managing || fail "openbox did not come up (round $round)"
  end_program "started with openbox, round $round"
done

# openbox coming up after the main window is shown: it takes the window over,
# which stays shown and takes the keys when activated.
start_program "before a window manager"
main_up "before a window manager"
start_openbox "after the main window showed"
wait_for 60 wm_managing || fail "openbox did not come up after the main window showed"
managed() { xprop -id "$main" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
wait_for 60 managed || fail "openbox did not take the shown main window over"
xdotool windowactivate "$main" 2>/dev/null || true
main_up "openbox after the main window showed"
end_program "before a window manager"
echo "window manager start passed (1 stalled, $rounds_at_once at once, 1 after)"
