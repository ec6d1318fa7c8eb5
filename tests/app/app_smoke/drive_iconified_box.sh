#!/usr/bin/env bash
# A message box that the window manager iconified and a person brought back,
# as a person meets it (run.sh ... drive_iconified_box.sh under openbox;
# VXN_RADIO_SIMULATOR names the simulator program). The simulated radio
# answers as an N42 while the program is set to an N41: Ctrl+W, Alt+O ends
# in the box "Model Type Wrong." over the write dialog. The box is iconified
# (the window manager takes the write dialog and the main window with it),
# and the main window activated twice, as a task bar's click does: all come
# back, and the box takes its answer (Return the first time, a click on its
# OK button the second), the write dialog closes, and the main window is
# still maximised.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err

start_simulator "$simulator" 0 N42A
start_on_main_window
wait_for 60 main_maximised || fail "the main window is not maximised at the start"
hidden() { ! viewable "$1"; }

# answered_after_iconify <how>: the write to the wrong model, its box
# iconified and brought back, then answered by Return or a click on OK.
answered_after_iconify() {
  xdotool key ctrl+w
  find_window --within 60 "Write data to radio" || fail "Ctrl+W opened no write dialog"
  local dialog=$window
  take_keys "the write dialog"
  xdotool key alt+o
  await_box "writing to the N42" "Confirmation" "$text_model_wrong"
  local box=$window
  shot_when_drawn "$box" "model-box-$1.png"
  take_keys "the model box"
  xdotool windowminimize "$box"
  wait_for 60 hidden "$box" || fail "the window manager did not iconify the box"
  wait_for 60 hidden "$main" || fail "the window manager did not iconify the main window with the box"
  # A task bar's click on the main window, twice.
  xdotool windowactivate "$main" 2>/dev/null || true
  xdotool windowactivate "$main" 2>/dev/null || true
  viewable --within 60 "$box" || fail "the box did not come back"
  viewable --within 60 "$dialog" || fail "the write dialog did not come back"
  window=$box
  take_keys "the box brought back"
  shot_when_drawn "$box" "model-box-back-$1.png"
  if [ "$1" = return ]; then
    xdotool key Return
  else
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$box")"
    # The box's only button, OK, sits centred near its bottom edge.
    xdotool mousemove --sync "$((X + WIDTH / 2))" "$((Y + HEIGHT - 22))" click 1
  fi
  gone --within 60 "Confirmation" || fail "the box brought back from the iconify did not take its answer ($1; $(boxes_shown))"
  # The refused write closes its dialog once the box is answered.
  gone --within 60 "Write data to radio" || fail "the write dialog stayed after the box was answered ($1)"
  wait_for 60 focused "$main" || fail "the main window did not get the keys back"
  main_maximised || fail "the main window is no longer maximised after the iconify ($(xdotool getwindowgeometry "$main" | grep Geometry))"
}
answered_after_iconify return
answered_after_iconify click
leave_by_alt_f4
echo "iconified box passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
