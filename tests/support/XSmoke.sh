#!/usr/bin/env bash
# Shared steps of a virtual-X smoke run, sourced by a smoke test's run and
# drive scripts.
#
# smoke_run <program> <out> <drive script> [tool...]: checks the X tools
# (exit 77 when one is missing; CI installs them), empties what an earlier
# run left in <out>, then runs the drive script on a virtual X server of its
# own with the program and the output directory as its arguments, for at
# most VXN_SMOKE_SECONDS (900) seconds, under smoke_guarded: a process of
# the run still running once it ended fails it.
smoke_run() {
  local program=$1 out=$2 drive=$3 tool
  shift 3
  # VXN_SMOKE_WM names a window manager to run the program under (openbox);
  # without it there is none.
  for tool in xvfb-run xauth convert ${VXN_SMOKE_WM:-} ${VXN_SMOKE_WM:+xprop} "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
  done
  # The looks at the screen (x_look, built with the tests; ctest names it).
  [ -x "${VXN_X_LOOK:-}" ] || { echo "FAIL: VXN_X_LOOK names no x_look program (\"${VXN_X_LOOK:-}\")"; exit 1; }
  mkdir -p "$out"
  rm -f "$out"/xvfb.log "$out"/wm.log "$out"/ready "$out"/state "$out"/quit "$out"/classic "$out"/popup "$out"/closed "$out"/dialog "$out"/*.png "$out"/program.log "$out"/guard.log
  # xvfb-run tears its server down when the drive script ends; timeout ends
  # the whole run if anything in it hangs.
  # The server's own messages are kept in <out>/xvfb.log. It never resets:
  # by default it resets whenever its last client leaves, which each look
  # with the X tools (one client each) does while the program has not yet
  # connected, and a connection made during a reset fails; a loaded machine
  # makes the reset long enough to be hit.
  # VXN_SMOKE_SERVE tells the drive, which sources this file inside the
  # server, to start x_serve (below).
  # The display number is looked for from a random one on: runs started
  # together all looking from the lowest took the same free number, and the
  # losers the next one, until xvfb-run gave up after ten tries and ran the
  # drive without a server.
  local status=0
  VXN_SMOKE_SERVE=1 smoke_guarded "$out" timeout --kill-after=10 "${VXN_SMOKE_SECONDS:-900}" \
    xvfb-run -n $((100 + RANDOM % 9000)) -a -e "$out/xvfb.log" \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$drive" "$program" "$out" || status=$?
  exit "$status"
}

# smoke_guarded <out> <command...>: runs the command with every process it
# starts marked: VXN_SMOKE_RUN in its environment, which a process hands on
# to what it starts whatever becomes of its parent or its process group (the
# X server, the window manager, the program, a simulated radio, a helper
# left in the background). Once the command has ended, a marked process
# that is still running after VXN_SMOKE_GRACE seconds (20) is named, ended
# and fails the run (status 1 unless the command failed already). Should this shell or its
# parent be killed (ctest ends a test that timed out by killing the process
# it started only, which may be a "cmake -E env" that started this shell), a
# watcher started here ends the marked processes, looking each second; it
# writes what it ended to <out>/guard.log.
smoke_guarded() {
  local out=$1 mark status=0 parent=$PPID
  shift
  mark="$$.${EPOCHREALTIME/./}.$RANDOM"
  (
    while kill -0 $$ 2>/dev/null && kill -0 "$parent" 2>/dev/null; do nap 1; done
    smoke_end_marked "$mark" 0
  ) </dev/null >>"$out/guard.log" 2>&1 &
  env VXN_SMOKE_RUN="$mark" "$@" || status=$?
  if ! smoke_end_marked "$mark" "${VXN_SMOKE_GRACE:-20}"; then
    echo "FAIL: the processes above were still running when the run had ended"
    [ "$status" != 0 ] && [ "$status" != 77 ] || status=1
  fi
  return "$status"
}
# smoke_marked <mark>: one line for each running process marked so (its
# pid and command line). Reading a process's environment needs no process
# of its own per process; an ended process waiting for its parent has none.
smoke_marked() {
  local file pid
  for file in $(grep -lsxzF "VXN_SMOKE_RUN=$1" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
  done
}
# smoke_end_marked <mark> <seconds>: true when no process is marked so, or
# none is any more within that many seconds; else names them, ends them
# (SIGTERM, SIGKILL 5 s later to what stays) and is false.
smoke_end_marked() {
  local mark=$1 left pid signal
  none_marked() { [ -z "$(smoke_marked "$mark")" ]; }
  wait_for "$2" none_marked && return 0
  left=$(smoke_marked "$mark")
  echo "--- still running (ended now):"
  echo "$left"
  for signal in TERM KILL; do
    for pid in $(smoke_marked "$mark" | cut -d' ' -f1); do kill -"$signal" "$pid" 2>/dev/null || true; done
    [ "$signal" = KILL ] || wait_for 5 none_marked || continue
    break
  done
  return 1
}

# Inside the server:
# smoke_start [--sigterm] [--show-file <name>] <program> <out> [argument...]
# starts the program on the desktop backend with its output directory and
# the arguments. The program is asked to end by a "quit" file in <out>, or
# by SIGTERM with --sigterm; when the script leaves early it is asked, given
# five seconds and then killed. A failure shows the program's log and, with
# --show-file, that file of <out> (what the program saw).
smoke_start() {
  smoke_stop=quit
  smoke_show=""
  while [ $# -gt 0 ]; do
    case $1 in
      --sigterm) smoke_stop=sigterm; shift ;;
      --show-file) smoke_show=$2; shift 2 ;;
      *) break ;;
    esac
  done
  smoke_program=$1
  smoke_out=$2
  if [ -n "${VXN_SMOKE_WM:-}" ]; then smoke_start_wm; fi
  VXN_DISPLAY=sdl "$@" >"$smoke_out/program.log" 2>&1 &
  smoke_pid=$!
  trap smoke_finish EXIT
}
# smoke_start_wm: starts the window manager $VXN_SMOKE_WM once the server
# takes a client, and waits until it manages (it has put up its check window
# on the root). A manager that ended without managing is started again, at
# most three times in all, each attempt's output kept in <out>/wm.log: on a
# loaded machine its first connection can fail although the server is up.
smoke_start_wm() {
  local attempt wm_pid
  wait_for 60 bash -c "xprop -root >/dev/null 2>&1" ||
    { echo "FAIL: the X server $DISPLAY takes no client"; smoke_x_logs; exit 1; }
  : >"$smoke_out/wm.log"
  for attempt in 1 2 3; do
    echo "--- attempt $attempt" >>"$smoke_out/wm.log"
    "$VXN_SMOKE_WM" >>"$smoke_out/wm.log" 2>&1 &
    wm_pid=$!
    wm_managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wm_settled() { wm_managing || ! kill -0 "$wm_pid" 2>/dev/null; }
    wait_for 60 wm_settled || break
    wm_managing && return 0
    wait "$wm_pid" 2>/dev/null || echo "--- ended with status $?" >>"$smoke_out/wm.log"
  done
  echo "FAIL: $VXN_SMOKE_WM did not come up"
  smoke_x_logs
  exit 1
}
# smoke_x_logs: shows what the window manager and the X server wrote.
smoke_x_logs() {
  echo "--- $VXN_SMOKE_WM"; cat "$smoke_out/wm.log" 2>/dev/null || true
  echo "--- X server $DISPLAY"; cat "$smoke_out/xvfb.log" 2>/dev/null || true
}
smoke_ask_to_end() {
  if [ "$smoke_stop" = sigterm ]; then
    kill -TERM "$smoke_pid" 2>/dev/null || true
  else
    touch "$smoke_out/quit"
  fi
}
smoke_finish() {
  smoke_ask_to_end
  local i
  for ((i = 0; i < 50; i++)); do kill -0 "$smoke_pid" 2>/dev/null || break; nap 0.1; done
  kill -KILL "$smoke_pid" 2>/dev/null || true
  wait "$smoke_pid" 2>/dev/null || true
}
fail() {
  echo "FAIL: $*"
  echo "--- program log"; cat "$smoke_out/program.log" || true
  if [ -n "$smoke_show" ]; then
    echo "--- $smoke_show"; cat "$smoke_out/$smoke_show" 2>/dev/null || true
  fi
  smoke_program_state
  exit 1
}
# smoke_program_state: what a failure needs to be understood later: whether
# the program still runs, and if so where each of its threads is (when gdb is
# there) and which windows the X server has.
smoke_program_state() {
  [ -n "${smoke_pid:-}" ] || return 0
  if ! kill -0 "$smoke_pid" 2>/dev/null; then echo "--- the program has ended"; return 0; fi
  echo "--- the program still runs: $(tr '\0' ' ' </proc/"$smoke_pid"/cmdline 2>/dev/null)"
  if command -v gdb >/dev/null; then
    echo "--- its threads"
    timeout 60 gdb -batch -p "$smoke_pid" -ex "thread apply all bt 16" 2>/dev/null | grep -E '^(Thread|#)' | head -200 || true
  fi
  echo "--- the X server's windows"
  xwininfo -root -tree 2>&1 | head -60 || true
}
# nap <seconds>: lets that time pass without starting a process (a read
# that times out on a pipe nobody writes to). Starting a process costs tens
# of milliseconds of processor time on a loaded machine.
nap() {
  [ -n "${smoke_nap_fd:-}" ] || exec {smoke_nap_fd}<> <(:)
  read -r -t "$1" -u "$smoke_nap_fd" _ || true
}
# now_us: the time in microseconds.
now_us() { now=${EPOCHREALTIME//[!0-9]/}; }
# The waits below look again after 0.1 s, then each pause half as long
# again, up to 0.4 s: each look starts programs (X tools, a screen grab),
# and the long waits (a program starting under the sanitizers, a transfer
# on a paced line) would otherwise spend more on looking than the program
# spends on its work. look_pause: the wait's next pause (microseconds).
next_look() {
  local pause
  printf -v pause '%d.%06d' $((look_pause / 1000000)) $((look_pause % 1000000))
  nap "$pause"
  look_pause=$((look_pause * 3 / 2))
  if [ "$look_pause" -gt 400000 ]; then look_pause=400000; fi
}
# wait_for <seconds> <command...>: runs the command until it succeeds, for
# at least that many seconds.
wait_for() {
  local now end look_pause=100000
  now_us
  end=$((now + $1 * 1000000))
  shift
  while :; do
    "$@" && return 0
    now_us
    [ "$now" -lt "$end" ] || return 1
    next_look
  done
}
# The looks and the input steps go to one x_look process for the drive's
# whole run ("x_look serve", on one X connection), started as a coprocess
# of the drive's shell once the X server is up: a process started per look
# or per key costs far more than the step itself. A coprocess's pipes are
# closed in the programs this shell starts, so the server ends when the
# drive's shell does (at the latest when that shell is gone). Without the
# server, for another display, or for a call it hands back (status 3),
# x_look and xdotool themselves run.
# x_serve_start: starts it, unless one runs.
x_serve_start() {
  [ -z "${x_serve_PID:-}" ] || return 0
  coproc x_serve { exec "$VXN_X_LOOK" serve; }
  x_serve_display=$DISPLAY
}
# x_serve_ask <tool> <argument...>: has the server answer the call of that
# tool (x_look or xdotool): x_serve_status, x_serve_out (what it printed)
# and x_serve_err (what it wrote as errors) hold the answer. False when the
# tool itself is to run it.
x_serve_ask() {
  [ -n "${x_serve[1]:-}" ] && [ "${DISPLAY:-}" = "${x_serve_display:-}" ] || return 1
  x_serve_out="" x_serve_err=""
  # A pipeline's commands run without the coprocess's pipes.
  printf '%s\0' "$#" "$@" 2>/dev/null >&"${x_serve[1]}" || return 1
  IFS= read -r -u "${x_serve[0]}" x_serve_status || x_serve_status=3
  IFS= read -r -d '' -u "${x_serve[0]}" x_serve_out || true
  IFS= read -r -d '' -u "${x_serve[0]}" x_serve_err || true
  [ "$x_serve_status" != 3 ]
}
# x_serve_told: hands the server's answer on as the tool would: what it
# printed, its errors and its status.
x_serve_told() {
  printf '%s' "$x_serve_out"
  [ -z "$x_serve_err" ] || printf '%s' "$x_serve_err" >&2
  return "$x_serve_status"
}
# x_look <argument...>: x_look's look (see XLook.cpp).
x_look() {
  if x_serve_ask x_look "$@"; then x_serve_told; return; fi
  "$VXN_X_LOOK" "$@"
}
# The looks below take --within <seconds> first: the look is repeated
# until it answers yes, for at most that many seconds, inside one x_look
# (x_look --for), instead of a wait_for that starts a process a look.
#
# program_windows [--within <seconds>] [--shown] [--titled] [title]: the
# program's X windows, one a line, found by their class (the program's file
# name); --shown: only those shown; --titled: each with a tab and its title;
# with a title, only those of that title (as the desktop reads it). By class
# because under a UTF-8 locale Xlib may give WM_NAME an encoding that a
# search by name cannot read. With --within it waits for one and fails
# when none came.
program_windows() {
  local look
  program_windows_look "$@"
  x_look "${look[@]}"
}
# program_windows_to <variable> [--within <seconds>] [--shown] [--titled]
# [title]: as program_windows, the windows put in the variable instead.
program_windows_to() {
  local look to=$1
  shift
  program_windows_look "$@"
  x_capture "$to" x_look "${look[@]}"
}
# program_windows_look <argument...>: sets look to x_look's arguments for
# program_windows.
program_windows_look() {
  local options=()
  look=()
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  if [ "${1:-}" = --shown ]; then options+=(--shown); shift; fi
  if [ "${1:-}" = --titled ]; then options+=(--titled); shift; fi
  look+=(windows "${options[@]}" "${smoke_program##*/}" "$@")
}
# find_window [--within <seconds>] [--shown] [title]: sets window to the
# program's X window; with a title, the one of that title; --shown: a shown
# one.
find_window() {
  program_windows_to window "$@" || true
  window=${window%%$'\n'*}
  [ -n "$window" ]
}
# xdotool, with one change: "mousemove --sync <x> <y> ..." to where the
# pointer already is moves without --sync. A move that changes nothing sends
# no motion, and --sync would wait for one until its own limit (15 s) with
# nothing checked. (The server's --sync is done once the pointer is there.)
xdotool() {
  if x_serve_ask xdotool "$@"; then x_serve_told; return; fi
  if [ "${1:-}" = mousemove ] && [ "${2:-}" = --sync ] && [ $# -ge 4 ]; then
    local X="" Y="" SCREEN WINDOW
    eval "$(command xdotool getmouselocation --shell 2>/dev/null)"
    if [ "$X" = "$3" ] && [ "$Y" = "$4" ]; then set -- mousemove "${@:3}"; fi
  fi
  command xdotool "$@"
}
# x_capture <variable> <x_look|xdotool> <argument...>: the call, what it
# printed put in the variable (its last line breaks dropped, as a command
# substitution drops them) instead of printed; its status. Served, it
# starts no subshell.
x_capture() {
  local x_capture_to=$1 x_capture_tool=$2 x_capture_got="" x_capture_status=0
  shift 2
  if x_serve_ask "$x_capture_tool" "$@"; then
    [ -z "$x_serve_err" ] || printf '%s' "$x_serve_err" >&2
    x_capture_got=$x_serve_out
    while [[ $x_capture_got == *$'\n' ]]; do x_capture_got=${x_capture_got%$'\n'}; done
    x_capture_status=$x_serve_status
  elif [ "$x_capture_tool" = x_look ]; then
    x_capture_got=$("$VXN_X_LOOK" "$@") || x_capture_status=$?
  else
    x_capture_got=$(command xdotool "$@") || x_capture_status=$?
  fi
  printf -v "$x_capture_to" '%s' "$x_capture_got"
  return "$x_capture_status"
}
# activate <window>: under the window manager, asks it to activate that
# window (as a task bar's click does) and waits until it has: it names the
# window as the active one. The request is carried out when the manager
# comes to it, and a focus it hands out late would take the keys typed in
# the meantime from where the drive has put them.
activate() {
  [ -n "${VXN_SMOKE_WM:-}" ] || return 0
  xdotool windowactivate "$1" 2>/dev/null || true
  active_is() {
    local active
    x_capture active xdotool getactivewindow 2>/dev/null
    [ "$active" = "$1" ]
  }
  wait_for 60 active_is "$1" || fail "the window manager did not activate the window $1"
}
# focused <window>: the X focus is on that window, so typed keys reach it.
focused() {
  local focus
  x_capture focus xdotool getwindowfocus 2>/dev/null
  [ "$focus" = "$1" ]
}
# take_keys <what>: waits until $window (find_window) has the focus. A
# failure names the window waited for and the one that has the focus.
take_keys() {
  local focus
  wait_for 60 focused "$window" && return 0
  x_capture focus xdotool getwindowfocus 2>/dev/null || focus=none
  fail "$1 did not take the focus (window $window; the focus is on ${focus:-none})"
}
# give_keys <window> <what>: gives that window the X focus (without a window
# manager nobody hands it out) and waits until it has it; asked again while
# it has not, since a window not yet shown refuses it.
give_keys() {
  focus_given() { xdotool windowfocus "$1" 2>/dev/null; focused "$1"; }
  wait_for 60 focus_given "$1" || fail "$2 did not take the focus"
}
# shown_windows: prints how many of the program's X windows are shown (a
# menu, a drop-down list or a dialog is a window of its own).
shown_windows() {
  local shown
  count_shown_windows
  echo "$shown"
}
# count_shown_windows: sets shown to that count.
count_shown_windows() {
  local found breaks
  program_windows_to found --shown
  breaks=${found//[!$'\n']/}
  if [ -z "$found" ]; then shown=0; else shown=$((${#breaks} + 1)); fi
}
# wait_shown_windows <count> <what>: waits until that many of the program's
# windows are shown.
wait_shown_windows() {
  local shown
  shown_count_is() { count_shown_windows; [ "$shown" = "$1" ]; }
  wait_for 60 shown_count_is "$1" || fail "$2: $(shown_windows) windows of the program shown, wanted $1"
}
# window_drawn [--within <seconds>] <window>: that window is shown and its
# part of the screen holds more than two colours (painted, not just cleared).
window_drawn() {
  local look=(x_look)
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  "${look[@]}" drawn "$1"
}
# shot_when_drawn <window> <name>: keeps the screen as <out>/<name> once
# that window is drawn.
shot_when_drawn() {
  window_drawn --within 60 "$1" || fail "the window of $2 was never drawn"
  smoke_shot "$2"
}
# wait_pixel <seconds> <x> <y> <=|!=> <colour>: looks at the screen's pixel
# until it is (=) or is not (!=) the colour, for at most that many seconds
# (0: one look); $seen keeps the colour of the last look, so that a failure
# message tells what was on the screen when the wait gave up.
wait_pixel() {
  local deadline=$((SECONDS + $1)) look_pause=100000
  while :; do
    x_capture seen x_look pixel "$2" "$3"
    if [ "$4" = "=" ]; then [ "$seen" = "$5" ] && return 0; else [ "$seen" != "$5" ] && return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    next_look
  done
}
# area_mark <name> <x> <y> <width> <height>: keeps that part of the screen
# as <out>/<name> (binary PPM), the picture wait_area_change compares with.
area_mark() {
  x_look area "$2" "$3" "$4" "$5" "$smoke_out/$1" || fail "nothing of the screen at $2,$3 ($4x$5) to keep"
}
# wait_area_change <seconds> <name> <x> <y> <width> <height>: waits until
# that part of the screen differs from <out>/<name> (area_mark; a repaint
# there happened), for at most that many seconds.
wait_area_change() {
  x_look --for "$1" changed "$3" "$4" "$5" "$6" "$smoke_out/$2"
}
# area_holds [--within <seconds>] <x> <y> <width> <height> <RRGGBB>: that
# part of the screen holds a pixel of that colour.
area_holds() {
  local look=(x_look)
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  "${look[@]}" holds "$@"
}
# viewable [--within <seconds>] [window]: whether that window, else $window
# (find_window), is mapped and shown, so that a click at its place reaches it.
viewable() {
  local look=(x_look)
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  "${look[@]}" viewable "${1:-$window}"
}
# pixel <x> <y>: the screen's pixel as r,g,b.
pixel() { x_look pixel "$1" "$2"; }
# smoke_rest_wakeups <x> <y> <what>: parks the pointer at x y, lets a
# second pass, then counts how often all of the program's threads together
# woke (voluntary context switches) in the next 5 s; fails above 10. A
# resting pointer must cost nothing.
smoke_rest_wakeups() {
  local before woken
  switches() {
    cat /proc/"$smoke_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
  }
  xdotool mousemove --sync "$1" "$2"
  sleep 1
  # A second window is measured when the first is over the rule: on a busy
  # machine a window can catch wake-ups the program did not cause itself
  # (its clock's tick waiting on a slow display), while a program that does
  # not rest exceeds the rule in both.
  local window
  for window in 1 2; do
    before=$(switches)
    sleep 5
    woken=$(( $(switches) - before ))
    echo "wake-ups in 5 s with the pointer resting over $3: $woken"
    [ "$woken" -le 10 ] && return 0
  done
  fail "the program woke $woken times in 5 s under a pointer resting over $3"
}
# smoke_shot <name>: keeps the screen as <out>/<name>.
smoke_shot() {
  x_look shot "$smoke_out/$1" || fail "no screen to keep as $1"
}
# program_gone: the program started by smoke_start has ended.
program_gone() { ! kill -0 "$smoke_pid" 2>/dev/null; }
# smoke_end: the clean end. The program is asked to end as smoke_start was
# told; it must leave its loop within ten seconds with status 0 (so the
# sanitizers found nothing).
smoke_end() {
  rm -f "$smoke_out/probe.png"
  trap - EXIT
  smoke_ask_to_end
  local status=0
  wait_for 60 program_gone || { kill -KILL "$smoke_pid" 2>/dev/null || true; fail "the program did not end when asked"; }
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# Inside a smoke run's X server, the drive's looks and steps go to x_serve.
if [ -n "${VXN_SMOKE_SERVE:-}" ] && [ -n "${DISPLAY:-}" ] && [ -n "${VXN_X_LOOK:-}" ]; then x_serve_start; fi
