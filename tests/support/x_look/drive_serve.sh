#!/usr/bin/env bash
# The part of run_serve.sh that runs inside the virtual X server: each case
# is asked of the x_look server the drive's shell runs (x_serve, XSmoke.sh)
# and of x_look or xdotool itself, and both answers must be the same: the
# status and what was printed, byte for byte; for an input step, the key
# and button events a window received (xev), in their order and with their
# modifier state.
set -euo pipefail
out=$2
source "$(cd "$(dirname "$0")" && pwd)/../XSmoke.sh"
smoke_out=$out
smoke_show=""
failed=0
fail_case() {
  echo "FAIL: $*"
  failed=1
}
[ -n "${x_serve_PID:-}" ] || fail "the drive's shell started no x_look server"

# served <tool> <argument...>: the server's answer, its status in
# served_status, what it printed in <out>/served; false when it handed the
# call back.
served() {
  x_serve_ask "$@" || return 1
  served_status=$x_serve_status
  printf '%s' "$x_serve_out" >"$out/served"
}
# same <x_look|xdotool> <argument...>: the server and the tool itself answer
# the same.
same() {
  local tool=$1 own_status=0
  shift
  if [ "$tool" = x_look ]; then "$VXN_X_LOOK" "$@" >"$out/own" 2>/dev/null || own_status=$?
  else command xdotool "$@" >"$out/own" 2>/dev/null || own_status=$?; fi
  if ! served "$tool" "$@"; then fail_case "$tool $*: the server handed it back"; return; fi
  [ "$served_status" = "$own_status" ] && cmp -s "$out/own" "$out/served" ||
    fail_case "$tool $*: served status $served_status, printed [$(cat "$out/served")]; $tool itself status $own_status, printed [$(cat "$out/own")]"
}

# Windows to look at: xmessage's, one with a title of spaces, a tab and a
# line break, and one that goes.
odd_title=$'two  words\tand\na line'
xmessage -geometry 300x80+600+600 "a message" &
helpers=($!)
xmessage -title "$odd_title" -geometry 200x60+100+400 "another" &
helpers+=($!)
trap 'kill "${helpers[@]}" 2>/dev/null || true' EXIT
xmessage -name gone -geometry 100x40+10+600 "gone soon" &
gone_pid=$!
windows_up() {
  local found
  program_windows_to found --shown
  [ "$(echo "$found" | wc -l)" = 2 ]
}
smoke_program=xmessage
wait_for 60 windows_up || fail "the xmessage windows did not come up"
find_window "xmessage" || fail "no xmessage window"
message=$window
find_window "$odd_title" || fail "no window of a title with spaces, a tab and a line break"
odd=$window
viewable --within 60 "$message" || fail "xmessage was never shown"
viewable --within 60 "$odd" || fail "the second xmessage was never shown"
gone_window=$(xdotool search --name '^gone$' | head -1)
[ -n "$gone_window" ] || fail "no window titled gone"
kill "$gone_pid"
wait "$gone_pid" 2>/dev/null || true
x_look --for 60 --not viewable "$gone_window" || fail "the window that goes stayed"
"$VXN_X_LOOK" area 600 600 60 30 "$out/part.ppm" || fail "no part of the screen kept"
"$VXN_X_LOOK" area 0 0 4 4 "$out/corner.ppm" || fail "no corner of the screen kept"

look_cases=(
  "viewable $message" "viewable $gone_window" "drawn $message" "drawn $gone_window"
  "pixel 605 605" "pixel 5000 10" "pixel x 10" "held 1" "held 9"
  "holds 600 600 300 80 000000" "holds 600 600 300 80 123456" "holds 600 600 300 80 12345g"
  "changed 600 600 60 30 $out/part.ppm" "changed 0 0 60 30 $out/part.ppm" "changed 0 0 4 4 $out/no-such.ppm"
  "find $message $out/corner.ppm $out/part.ppm" "find $odd $out/part.ppm" "find $gone_window $out/part.ppm"
  "windows xmessage" "windows --shown --titled xmessage" "windows --titled xmessage odd_title"
  "windows nothing-of-that-class" "windows"
  "--for 2 viewable $message" "--for 0.2 viewable $gone_window" "--not viewable $gone_window"
  "--for 0.2 --not windows xmessage" "--not windows xmessage xmessage" "--for 1 windows xmessage xmessage"
  "--for x viewable $message" "no-such-look 1 2"
)
for case in "${look_cases[@]}"; do
  read -r -a args <<<"$case"
  # The title with spaces, a tab and a line break passes as one argument.
  [ "${args[-1]}" != odd_title ] || args[-1]=$odd_title
  same x_look "${args[@]}"
done
# A window that moves between two parents all the while, as a window
# manager's taking and letting go move it, is found once by every look for
# it and every search: taken for gone, a window a drive waits to see go
# still stood when its next step looked for a window of that title.
"${VXN_MOVING_WINDOW:?the moving_window program}" moving &
helpers+=($!)
x_look --for 60 windows moving moving >/dev/null || fail "moving_window made no window"
for ((look = 1; look <= 300; look++)); do
  x_capture found x_look windows moving moving
  [ -n "$found" ] && [ "$found" = "${found%%$'\n'*}" ] ||
    { fail_case "look $look for the moving window found [${found//$'\n'/ }]"; break; }
  x_capture found xdotool search --name '^moving$'
  [ -n "$found" ] && [ "$found" = "${found%%$'\n'*}" ] ||
    { fail_case "search $look for the moving window found [${found//$'\n'/ }]"; break; }
done
kill "${helpers[-1]}"
unset 'helpers[-1]'

# Pictures kept through the server are the same files.
for kept in "area 600 600 60 30" "shot $message" "shot"; do
  read -r -a args <<<"$kept"
  ext=ppm
  [ "${args[0]}" = area ] || ext=png
  rm -f "$out/own.$ext" "$out/served.$ext"
  "$VXN_X_LOOK" "${args[@]}" "$out/own.$ext" || fail_case "x_look $kept: no picture"
  served x_look "${args[@]}" "$out/served.$ext" && [ "$served_status" = 0 ] || fail_case "x_look $kept served: no picture"
  cmp -s "$out/own.$ext" "$out/served.$ext" || fail_case "x_look $kept: the served picture differs"
done

# The input steps and queries, without a window manager and under openbox.
# pointer_at <x> <y>: the pointer is there, as xdotool itself finds it.
pointer_at() {
  local X="" Y="" SCREEN WINDOW
  eval "$(command xdotool getmouselocation --shell)"
  [ "$X,$Y" = "$1,$2" ] || fail_case "the pointer moved to $1,$2 is at $X,$Y"
}
query_cases() {
  same xdotool getwindowgeometry --shell "$message"
  same xdotool getwindowgeometry --shell "$odd"
  same xdotool getwindowgeometry --shell "$gone_window"
  same xdotool windowfocus "$message"
  same xdotool getwindowfocus
  same xdotool windowfocus "$gone_window"
  same xdotool getwindowfocus
  same xdotool search --name '^xmessage$'
  same xdotool search --name 'no such title'
  same xdotool mousemove --sync 700 650
  pointer_at 700 650
  same xdotool mousemove 20 30
  pointer_at 20 30
  # The focus on a part of the window without a class of its own.
  local inner
  inner=$(xwininfo -children -id "$message" | awk '/child/ { getline; print $1; exit }')
  command xdotool windowfocus "$inner"
  same xdotool getwindowfocus
}
query_cases

# Key and button events as a window sees them (xev), each case run by
# xdotool itself and by the server; a click of button 9 ends each run.
xev -geometry 200x100+300+100 -event keyboard -event button >"$out/xev.log" 2>&1 &
helpers+=($!)
tester=""
tester_up() { x_capture tester xdotool search --name '^Event Tester$' && viewable "${tester%%$'\n'*}"; }
wait_for 60 tester_up || fail "xev showed no window"
tester=${tester%%$'\n'*}
# events: the key and button events in xev's log from line <from> on, one a
# line: the kind, the modifier state and the key code or button.
events() {
  tail -n "+$1" "$out/xev.log" | awk '
    /^(KeyPress|KeyRelease|ButtonPress|ButtonRelease) event/ { kind = $1; next }
    kind != "" && /state 0x/ { sub(/^ +/, ""); sub(/, same_screen.*/, ""); print kind, $0; kind = "" }'
}
ended_runs=0
# run_events <own|served> <steps>: runs the steps (separated by ;) with the
# pointer first at px py (in xev's window) and sets seen to the events they
# caused.
run_events() {
  local from step args
  xdotool mousemove --sync "$px" "$py"
  from=$(($(wc -l <"$out/xev.log") + 1))
  IFS=';' read -r -a steps <<<"$2"
  for step in "${steps[@]}"; do
    eval "args=($step)"
    if [ "$1" = own ]; then command xdotool "${args[@]}"
    elif ! served xdotool "${args[@]}"; then fail_case "xdotool $step: the server handed it back"; fi
  done
  command xdotool click 9
  ended_runs=$((ended_runs + 1))
  run_ended() { [ "$(grep -c 'button 9,' "$out/xev.log")" -ge $((ended_runs * 2)) ]; }
  wait_for 60 run_ended || fail "xev did not see the click that ends a run"
  seen=$(events "$from" | grep -v 'button 9$')
}
event_cases=(
  "key Return" "key ctrl+s shift+Tab" "key --delay 100 ctrl+End Return" "keydown alt;key f;keyup alt"
  "type --delay 20 'Hi5 x./_:~'" "type \$'a b\\tc\\nd'" "click 1" "click --repeat 2 --delay 80 1"
  "mousemove --sync \$((px - 10)) \$((py - 10)) click 3"
)
event_round() {
  local X Y WIDTH HEIGHT SCREEN WINDOW geometry
  x_capture geometry xdotool getwindowgeometry --shell "$tester"
  eval "$geometry"
  px=$((X + 30)) py=$((Y + 30))
  command xdotool windowfocus "$tester"
  wait_for 60 focused "$tester" || fail "xev did not take the focus"
  local case own
  for case in "${event_cases[@]}"; do
    run_events own "$case"
    own=$seen
    [ -n "$own" ] || fail_case "xdotool $case: xev saw no events"
    run_events served "$case"
    [ "$seen" = "$own" ] || fail_case "xdotool $case: the server gave the events
$seen
xdotool itself
$own"
  done
}
event_round

# What the server does not serve it hands back, having sent nothing.
for case in "key --clearmodifiers a" "getwindowname $message" "getmouselocation --shell" "type €" "key no_such_key" \
  "mousemove --window 1 2 3" "click --clearmodifiers 1"; do
  read -r -a args <<<"$case"
  ! served xdotool "${args[@]}" || fail_case "xdotool $case: served (status $served_status), not handed back"
done

openbox >"$out/openbox.log" 2>&1 &
helpers+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 60 wm_up || fail "openbox did not come up"
framed() { [ "$(xwininfo -id "$message" | awk '/Relative upper-left X/ { print $4 }')" != 600 ]; }
wait_for 60 framed || fail "openbox did not frame the xmessage window"
query_cases
event_round
same xdotool windowminimize "$odd"
x_look --for 60 --not viewable "$odd" || fail_case "windowminimize did not iconify the window"
same xdotool windowactivate "$odd"
viewable --within 60 "$odd" || fail_case "windowactivate did not bring the window back"

# A window manager that binds clicks on its clients takes the press and
# holds the pointer's events until it hands the press on; keys are not held
# and pass it. A served click answers once the X server has let the button
# go, so that keys sent after it come after it: shown with the manager
# stopped while it holds the click.
command xdotool windowfocus "$tester"
wait_for 60 focused "$tester" || fail "xev did not take the focus back"
xdotool mousemove --sync "$px" "$py"
from=$(($(wc -l <"$out/xev.log") + 1))
wm_pid=${helpers[-1]}
kill -STOP "$wm_pid"
printf '%s\0' 3 xdotool click 1 >&"${x_serve[1]}"
"$VXN_X_LOOK" --for 60 held 1 || fail_case "the served click's press was never held by the stopped window manager"
if read -r -t 0 -u "${x_serve[0]}"; then fail_case "the served click answered while the window manager held its press"; fi
kill -CONT "$wm_pid"
IFS= read -r -u "${x_serve[0]}" clicked || clicked=none
IFS= read -r -d '' -u "${x_serve[0]}" _ || true
IFS= read -r -d '' -u "${x_serve[0]}" said || true
[ "$clicked" = 0 ] || fail_case "the held click answered status $clicked: $said"
served xdotool key b || fail_case "xdotool key b: the server handed it back"
command xdotool click 9
ended_runs=$((ended_runs + 1))
wait_for 60 run_ended || fail "xev did not see the click that ends the held click's run"
order=$(events "$from" | grep -v 'button 9$' | cut -d' ' -f1 | tr '\n' ' ')
[ "$order" = "ButtonPress ButtonRelease KeyPress KeyRelease " ] ||
  fail_case "a key sent after a click the window manager held came in the order $order"

# A server of its own: requests written raw, and the end of its input ends
# it. A wrong call is answered with status 2 and its reason; a request for a
# window that is gone is a no.
exec {requests}> >(exec "$VXN_X_LOOK" serve >"$out/answers" 2>"$out/serve.err")
serve_pid=$!
printf '%s\0' 3 x_look viewable "$gone_window" 2 x_look pixel 4 x_look windows xmessage "$odd_title" >&"$requests"
exec {requests}>&-
serve_ended() { ! kill -0 "$serve_pid" 2>/dev/null; }
wait_for 60 serve_ended || fail "x_look serve did not end when its input ended"
printf '1\n\0\0' >"$out/answers.wanted"
printf '2\n\0%s\n\0' "$("$VXN_X_LOOK" pixel 2>&1)" >>"$out/answers.wanted"
printf '0\n%s\n\0\0' "$odd" >>"$out/answers.wanted"
cmp -s "$out/answers" "$out/answers.wanted" || fail_case "x_look serve answered $(od -c "$out/answers" | head -8), wanted $(od -c "$out/answers.wanted" | head -8)"
# A request cut short ends the server with status 2.
rm -f "$out/serve.status"
exec {requests}> >(
  status=0
  "$VXN_X_LOOK" serve >"$out/answers" 2>"$out/serve.err" || status=$?
  echo "$status" >"$out/serve.status"
)
printf '%s\0' 3 x_look pixel >&"$requests"
exec {requests}>&-
wait_for 60 test -s "$out/serve.status" || fail "x_look serve did not end on a request cut short"
[ "$(cat "$out/serve.status")" = 2 ] && grep -q 'ended inside a request' "$out/serve.err" ||
  fail_case "a request cut short: status $(cat "$out/serve.status"), said $(cat "$out/serve.err")"

[ "$failed" = 0 ] || exit 1
echo "x_look serve passed: every case answered as x_look and xdotool themselves answer"
