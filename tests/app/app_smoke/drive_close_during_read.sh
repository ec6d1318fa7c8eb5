#!/usr/bin/env bash
# A desktop's close request while the radio is read, as a person meets it
# (run.sh ... drive_close_during_read.sh; VXN_RADIO_SIMULATOR names the
# simulator program, CLOSE_REQUEST the program that asks a window to close;
# under the window manager VXN_SMOKE_WM names, else none). The keys go where
# the program puts the focus: nothing here gives it to a window.
#
# The fresh image is saved as work.dat by typing its path straight into the
# save dialog; the caption then names the file without a change of
# activation, and the open dialog opens it by its bare name. Ctrl+R, Alt+O,
# and while the radio (paced at 1200 baud: some ten seconds) is read, the
# main window is asked to close (WM_DELETE_WINDOW without a window manager,
# _NET_CLOSE_WINDOW with one): nothing is asked, the read goes on, Return
# answers its completion box, and work.dat is as it was (a read that a busy
# machine made fail is tried again). A save after the
# read, and one after the language dialog, asks for a name; so does the
# save on the way out, and the program ends with work.dat still as it was.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
close_request=${CLOSE_REQUEST:?the close request program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/work.dat
# caption_band <file>: the main window's own caption, without its buttons
# (binary PPM).
caption_band() {
  local geometry
  x_capture geometry xdotool getwindowgeometry --shell "$main" || true
  eval "$geometry"
  x_look area "$((X + 24))" "$((Y + 6))" "$((WIDTH - 100))" 14 "$out/$1"
}
same_pictures() { cmp -s "$out/$1" "$out/$2"; }
# caption_drawn <file>: the caption band holds text (more than a few colours).
caption_drawn() {
  caption_band "$1"
  [ "$(convert "$out/$1" -unique-colors -format "%w" info:)" -gt 4 ]
}
ask_to_close() {
  if [ -n "${VXN_SMOKE_WM:-}" ]; then "$close_request" "$main" net; else "$close_request" "$main"; fi
}

# The simulator makes up the radio's memory (no file yet) and keeps it there.
start_simulator "$simulator" 1200

start_on_main_window
wait_for 60 caption_drawn caption-unnamed.ppm || fail "the caption shows no title"

# Save the fresh image: the path typed at once goes into the name field.
save_as_typed "$out/work.dat"
find_window --within 60 "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"
caption_renamed() { caption_band caption-named.ppm && ! same_pictures caption-unnamed.ppm caption-named.ppm; }
wait_for 60 caption_renamed || fail "the caption still shows the title without the file's name"
saved=$(md5sum <"$out/work.dat")

# Open starts in the folder of the file saved last: its bare name opens it.
xdotool key ctrl+o
find_window --within 60 "Open" || fail "Ctrl+O after the save showed no open dialog"
take_keys "the open dialog"
xdotool type --delay 20 "work.dat"
xdotool key Return
gone --within 60 "Open" || fail "the open dialog stayed open"
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the open dialog"
[ "$(shown_windows)" = 1 ] || fail "opening work.dat by its bare name showed another window (the dialog began elsewhere)"
find_window "N41/N42 [$out/work.dat]" || fail "after Open the window's name does not name work.dat"

# Read, and while it runs the desktop asks the main window to close. The
# first box is the read's own, told by its text and answered with Return
# where the focus is: its completion box, or, on a machine too busy for the
# radio to answer in time, its link-error box. The read dialog closes and
# the program runs on after either; after the completion box the radio has
# heard the session's end ('E') and the window's name no longer names
# work.dat; after the link-error box neither, and the radio hears nothing
# more. A question that the close request asked over the running read (the
# exit question) fails the run, named with its text. A read that ended in
# the link-error box tells nothing of the close request's end: it is tried
# again, five times at most.
ends_heard() { grep -c ' pc 45$' "$out/radio.log" 2>/dev/null || true; }
transcript_lines() { wc -l <"$out/radio.log"; }
program_ended() { ! kill -0 "$smoke_pid" 2>/dev/null; }
dialog_gone_or_program_ended() { program_ended || gone "Read data From radio"; }
read_completed() { [ "$(ends_heard)" -gt "$ends_before" ] || find_window "N41/N42"; }
# read_settled: completed, or the radio's transcript the same between looks
# two seconds apart (the program sends nothing more after a failed read).
read_settled() {
  read_completed && return 0
  local lines now
  lines=$(transcript_lines)
  now_us
  if [ "$lines" != "$settled_lines" ]; then
    settled_lines=$lines settled_since=$now
    return 1
  fi
  [ $((now - settled_since)) -ge 2000000 ]
}
# read_with_close_request <attempt>: true when the read completed; with the
# link-error box, last_box names it.
read_with_close_request() {
  ends_before=$(ends_heard)
  settled_lines="" settled_since=0
  xdotool key ctrl+r
  find_window --within 60 "Read data From radio" || fail "Ctrl+R opened no read dialog (read $1)"
  take_keys "the read dialog"
  local heard
  heard=$(transcript_lines)
  xdotool key alt+o
  # The read runs once the radio has heard from the PC.
  wait_for 60 bash -c "[ \$(wc -l <'$out/radio.log') -gt $heard ]" || fail "Alt+O started no read (read $1)"
  ask_to_close
  await_box "the read with a close request (read $1)" "Confirmation" "${transfer_texts[@]}"
  local box=$window text=$box_text
  [ "$text" = "$text_read_ok" ] || [ "$text" = "$text_link_error" ] ||
    fail "the read ended in the box \"Confirmation\" saying \"$text\" (read $1)"
  find_window "Read data From radio" || fail "the read dialog went before the box \"$text\" over it (read $1)"
  window=$box
  take_keys "the box \"$text\" over the read"
  smoke_shot read-box-$1.png
  xdotool key Return
  local seen="the box \"Confirmation\" saying \"$text\" over the read (read-box-$1.png)"
  wait_for 60 dialog_gone_or_program_ended || fail "the read dialog stayed open after Return on $seen"
  program_ended && fail "the close request asked a question over the running read: Return on $seen ended the program"
  wait_for 60 read_settled || fail "the read's end never settled after $seen"
  gone "Confirmation" || fail "the close request asked a question over the running read: after $seen came $(boxes_shown)"
  [ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed during the read"
  if [ "$text" = "$text_read_ok" ]; then
    read_completed || fail "$seen, and yet the radio heard no end of the session and the window still names work.dat"
    find_window --within 60 "N41/N42" || fail "after $seen the window's name still names a file"
    return 0
  fi
  read_completed && fail "$seen, and yet the read completed (the radio heard its end, or the window's name was dropped)"
  last_box="$seen: the radio heard no end of the session and the window still names work.dat"
  return 1
}
read_number=1
until read_with_close_request "$read_number"; do
  [ "$read_number" -lt 5 ] || fail "five reads in a row ended in the read's link-error box; the last: $last_box"
  echo "read $read_number ended in $last_box; the radio was too late on a busy machine: read again"
  read_number=$((read_number + 1))
  wait_for 60 focused "$main" || fail "the main window did not get the focus back after the read's link-error box"
done

# A save after the read asks for a name.
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the read"
xdotool key ctrl+s
find_window --within 60 "Save As" || fail "Ctrl+S after the read showed no save dialog (the keys went nowhere, or it saved)"
take_keys "the save dialog"
xdotool key Escape
gone --within 60 "Save As" || fail "Escape did not close the save dialog"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "Ctrl+S after the read wrote work.dat"

# The language dialog (Setup's last entry), left on English with its OK:
# the keys reach the main window after it too.
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the save dialog"
xdotool key alt+s
# The Setup menu is a window of its own; its last entry is one Up away.
menu_open() { local shown; count_shown_windows; [ "$shown" -gt 1 ]; }
wait_for 60 menu_open || fail "Alt+S opened no Setup menu"
xdotool key Up Return
find_window --within 60 "Language File Setup" || fail "Alt+S, Up, Return opened no language dialog"
take_keys "the language dialog"
xdotool key alt+o
gone --within 60 "Language File Setup" || fail "Alt+O did not close the language dialog"
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the language dialog"
xdotool key ctrl+s
find_window --within 60 "Save As" || fail "Ctrl+S after the language dialog showed no save dialog"
take_keys "the save dialog"
xdotool key Escape
gone --within 60 "Save As" || fail "Escape did not close the save dialog"

# Closing now: the exit question, Yes; the save question, Yes; the save
# dialog asks for a name, and its Escape keeps the program open. Closing
# again and No to the save question ends it, work.dat as it was.
close_and_answer_save() {  # <key answering the save question>
  ask_to_close
  await_box "the close request" "Confirmation" "$text_exit"
  take_keys "the exit question"
  xdotool key Return
  await_box "Yes to the exit question on the read image" "Confirmation" "$text_save"
  take_keys "the save question"
  xdotool key "$1"
}
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the save dialog"
close_and_answer_save Return
find_window --within 60 "Save As" || fail "saving the read image on the way out asked for no name"
take_keys "the save dialog"
xdotool key Escape
gone --within 60 "Save As" || fail "Escape did not close the save dialog"
kill -0 "$smoke_pid" 2>/dev/null || fail "the program ended without the save"
wait_for 60 focused "$main" || fail "the main window did not get the focus back after the save dialog"
close_and_answer_save n
trap stop_simulator EXIT
wait_for 60 program_gone || { kill -KILL "$smoke_pid"; fail "the program did not end"; }
status=0
wait "$smoke_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
[ "$(md5sum <"$out/work.dat")" = "$saved" ] || fail "work.dat changed on the way out"
echo "close during read passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
