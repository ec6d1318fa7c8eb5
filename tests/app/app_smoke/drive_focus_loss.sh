#!/usr/bin/env bash
# The focus taken away while a channel-table cell holds a frequency out of
# range, as a person meets it (run.sh ... drive_focus_loss.sh; PING_WINDOW
# names the program that pings a window; under the window manager
# VXN_SMOKE_WM names, else none). In the maximised main window, channel 1's
# RX Frequency cell is clicked and 4002.975 typed; then another program
# takes the focus: Alt+Tab under the window manager (and channel 2 after an
# iconify of the main window, channel 4 after a click on the program's own
# minimise button, each brought back by one activation request, as a task
# bar's click sends it), without one that program's window takes the
# input focus; then a lone Alt read in one batch with the focus going to
# that program (the next channel). The cell's check asks with its
# Caution box: the box is drawn, Return answers it, and the program answers
# a window manager's ping all the while (after the focus went, under the box,
# after it); it then ends cleanly by Alt+F4.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
ping_window=${PING_WINDOW:?the ping program}

start_on_main_window
wait_for 60 main_maximised || fail "the main window is not maximised"

# Another program, to give the focus to: a window of its own that takes it.
start_other_program
# It came up over the program; the program gets the focus back.
activate "$main"
give_keys "$main" "the main window"

answers() {
  "$ping_window" "$main" 60 || fail "the program did not answer the ping $1"
}
answers "before the edit"

# bad_frequency_then <channel> <how>: the channel's RX Frequency cell (an
# empty one) gets a frequency out of range, and the focus goes: "alt-tab" to the other program,
# "iconify" the main window by the window manager, "other" the other
# program's window given the focus. The Caution box comes, is drawn and
# answered by Return, and the program answers the ping all the while.
bad_frequency_then() {
  local row_top=$((136 + 21 * ($1 - 1)))
  shift
  # Shift+Home selects the typed text: once the selection shows, every
  # typed key has been taken.
  xdotool mousemove --sync 300 "$((row_top + 9))" click 1
  # A window manager may hand the focus on late after the last box went; the
  # click on the cell gives it to the main window.
  wait_for 60 focused "$main" || fail "a click on the cell did not give the main window the keys ($1)"
  xdotool type --delay 20 4002.975
  xdotool key shift+Home
  area_holds --within 60 262 "$row_top" 80 18 0A246A ||
    { smoke_shot "not-typed-$1.png"; fail "the typed frequency was never shown selected in the cell ($1)"; }
  case $1 in
    alt-tab) xdotool key alt+Tab ;;
    iconify) xdotool windowminimize "$main" ;;
    minimise-button) xdotool mousemove --sync 979 9 click 1 ;;
    other) xdotool windowfocus "$other" ;;
    alt-then-other)
      # A lone Alt and the focus going to another program, read in one
      # batch (the program is stopped while they come, as on a busy machine
      # where a window manager takes its Alt+Tab grab late): the Alt reaches
      # the main window once the Caution box is up, and selects no menu bar
      # there that would take the box's keys.
      kill -STOP "$smoke_pid"
      xdotool key alt
      xdotool windowfocus "$other"
      kill -CONT "$smoke_pid"
      ;;
  esac
  await_box "the focus going ($1) with 4002.975 in the cell" "Caution" "$text_bad_frequency"
  box=$window
  answers "with the Caution box up ($1)"
  shot_when_drawn "$box" "caution-$1.png"
  # The box asks for the person's answer where it is: it has the keys.
  take_keys "the Caution box ($1)"
  xdotool key Return
  gone --within 60 "Caution" || fail "Return did not answer the Caution box ($1; $(boxes_shown))"
  answers "after the Caution box ($1)"
  # The answered box gives the keys back to the main window; one iconified
  # comes back at one activation request.
  case $1 in
    iconify | minimise-button)
      activate "$main"
      viewable --within 60 "$main" || fail "one activation request did not bring the main window back ($1)" ;;
  esac
  wait_for 60 focused "$main" || fail "the main window did not get the keys back after the Caution box ($1)"
}
if [ -n "${VXN_SMOKE_WM:-}" ]; then
  bad_frequency_then 1 alt-tab
  bad_frequency_then 2 iconify
  bad_frequency_then 3 alt-then-other
  bad_frequency_then 4 minimise-button
else
  bad_frequency_then 1 other
  bad_frequency_then 2 alt-then-other
fi

# The image changed (the cell holds the band's edge now); leaving without
# saving ends the program.
leave_by_alt_f4 n
echo "focus loss passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
