#!/usr/bin/env bash
# Reading and writing a radio as a person does, inside the virtual X server
# (run.sh ... drive_radio.sh; VXN_RADIO_SIMULATOR names the simulator
# program). The simulated radio (model N41A, band 450-470 MHz, paced both
# ways at 2400 baud, a memory file of its own) serves COM1 on a
# pseudo-terminal. The program reads it (Ctrl+R, Alt+O, the completion box),
# the image is saved under a typed name (Ctrl+S) and written back (Ctrl+W,
# Alt+O, the completion box, Alt+C) and saved again. A second read leaves
# the image without a file of its own: leaving then asks to save it, and
# the save dialog neither proposes saved.dat nor replaces it unasked. The
# program is closed with Alt+F4. The saved file is checked against the
# radio's memory after the read, the radio's memory against the file after
# the write; both transfer times are printed against their wire bounds. A
# failure says what the program and the radio showed.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/saved.dat "$out"/started
# seen: what the program and the radio show now, for a failure message: the
# program's shown windows (each box with its text), what the radio heard and
# said, and the saved file's state.
seen() {
  printf '%s; the radio heard %s bytes and sent %s' "$(boxes_shown)" \
    "$(grep -c ' pc ' "$out/radio.log" 2>/dev/null || echo 0)" "$(grep -c ' radio ' "$out/radio.log" 2>/dev/null || echo 0)"
  if [ -e "$out/saved.dat" ]; then
    printf '; saved.dat: %s bytes, written %s' "$(stat -c %s "$out/saved.dat")" "$(stat -c %y "$out/saved.dat")"
  fi
}

# The radio's memory: see write_radio_memory.
write_radio_memory "$out/radio.mem"

start_simulator "$simulator" 2400
echo "the simulated radio serves COM1 on $slave"

# SysInfo.Ini beside the program names COM1 and English (index 0).
grep -qx 'Com=COM1' "$out/prog/SysInfo.Ini" || fail "SysInfo.Ini does not name COM1"
start_on_main_window

# transfer <what> <key> <title> <text> [<step>]: the key opens the dialog
# titled so, its OK is pressed by its mnemonic (then the step runs, while the
# transfer does), and the box that ends the transfer, told by its text, is
# answered with Return; elapsed is the time from Alt+O to the box, dialog
# the dialog's window. A transfer that ends in the link-error box (on a
# machine so busy that the simulated radio answered too late, the program
# must say so) is tried again once the dialog has closed, five times at
# most; a box of any other text fails the run.
transfer() {
  local attempt
  for attempt in 1 2 3 4 5; do
    start_transfer "$1" "$2" "$3"
    [ -z "${5:-}" ] || "$5"
    answer_transfer_box "$1" "$4" && return 0
    echo "the $1 ended in the link-error box ($1-done.png, attempt $attempt): the radio answered too late on a busy machine"
    gone --within 60 "$3" || fail "the $1 dialog stayed open after the link-error box ($(seen))"
  done
  fail "five ${1}s in a row ended in the link-error box \"$text_link_error\" ($(seen))"
}

# Read: mid-transfer its bar moves.
# read_running: the radio has heard eight of the 54 read requests (and the
# handshake's two R's) in all; the read dialog is drawn.
r_heard() { grep -c ' pc 52$' "$out/radio.log" 2>/dev/null || true; }
read_running() {
  wait_for 120 bash -c "[ \"\$(grep -c ' pc 52\$' '$out/radio.log' 2>/dev/null)\" -ge 10 ]" ||
    fail "Alt+O started no read: the radio heard $(r_heard) R bytes, wanted 10 or more"
  shot_when_drawn "$dialog" read-dialog.png
}
transfer read ctrl+r "Read data From radio" "$text_read_ok" read_running
read_time=$elapsed
gone --within 60 "Read data From radio" || fail "the read dialog stayed open after the box ($(seen))"
shot_when_drawn "$main" after-read.png

# Save under a typed name: Alt+N puts the cursor into the name field.
give_keys "$main" "the main window"
xdotool key ctrl+s
find_window --within 60 "Save As" || fail "Ctrl+S on an unnamed image showed no save dialog ($(seen))"
give_keys "$window" "the save dialog"
xdotool key alt+n
xdotool type --delay 20 "$out/saved.dat"
xdotool key Return
wait_for 60 test -s "$out/saved.dat" || fail "Ctrl+S and a typed name saved no file ($(seen))"
gone --within 60 "Save As" || fail "the save dialog stayed open ($(seen))"
# The file's bytes 16-447 hold radio 0x000-0x1AF: the radio's memory as
# read, which the clamp left as it was.
differ=$(cmp <(tail -c +17 "$out/saved.dat" | head -c 432) <(head -c 432 "$out/radio.mem") 2>&1) ||
  fail "the saved file's bytes 16-447 differ from the radio's memory 0x000-0x1AF (file from byte 17 against memory: $differ)"

# Write: the dialog stays open after a success; Alt+C closes it.
transfer write ctrl+w "Write data to radio" "$text_write_ok"
write_time=$elapsed
# A minimum time by nature: a dialog that closed itself after a success
# would be gone well within it (its close timer runs 300 ms).
sleep 0.5
find_window "Write data to radio" || fail "the write dialog closed after a success ($(seen))"
give_keys "$window" "the write dialog"
xdotool key alt+c
gone --within 60 "Write data to radio" || fail "Alt+C did not close the write dialog ($(seen))"

# Save again: the file has its name now, so no dialog; the write stamped a
# new write time into the image.
give_keys "$main" "the main window"
before=$(md5sum <"$out/saved.dat")
xdotool key ctrl+s
wait_for 60 bash -c "[ \"\$(md5sum <'$out/saved.dat')\" != '$before' ]" || fail "the second Ctrl+S saved nothing new ($(seen))"
gone "Save As" || fail "the second Ctrl+S asked for a name ($(seen))"
# The simulator saves its memory after the session: 0x000-0x19F equal the
# file's bytes 16-431.
same_as_file() { cmp -s <(head -c 416 "$out/radio.mem") <(tail -c +17 "$out/saved.dat" | head -c 416); }
wait_for 60 same_as_file ||
  fail "the radio's memory 0x000-0x19F differs from the saved file's bytes 16-431 ($(cmp <(head -c 416 "$out/radio.mem") <(tail -c +17 "$out/saved.dat" | head -c 416) 2>&1); $(seen))"

# Read again: the image has no file of its own any more. Leaving asks to
# save it; the save dialog proposes no name (it proposed saved.dat,
# selected, and Return wrote over it), so Return there saves nothing, and
# saved.dat typed is asked about before it is replaced: Return answers No.
# Escape leaves the dialog, and the program stays (the save did not
# complete); saved.dat is as it was.
transfer read-again ctrl+r "Read data From radio" "$text_read_ok"
gone --within 60 "Read data From radio" || fail "the second read dialog stayed open after the box"
saved=$(md5sum <"$out/saved.dat")
# leave_to_save_question: Alt+F4, Yes to the exit question, and the save
# question has the keys. Each is a window titled "Confirmation", told by its
# text.
leave_to_save_question() {
  give_keys "$main" "the main window"
  xdotool key alt+F4
  wait_for 60 find_box "Confirmation" "$text_exit" || fail "Alt+F4 did not ask the exit question ($(seen))"
  give_keys "$window" "the exit question"
  xdotool key Return
  wait_for 60 find_box "Confirmation" "$text_save" ||
    fail "leaving an image not saved since the read did not ask to save it ($(seen))"
  give_keys "$window" "the save question"
}
leave_to_save_question
xdotool key Return
find_window --within 60 "Save As" || fail "Yes to the save question showed no save dialog"
save_dialog=$window
give_keys "$save_dialog" "the save dialog"
xdotool key Return
xdotool type --delay 20 "saved.dat"
xdotool key Return
replace_asked() { find_box "Confirm Save As" "saved.dat already exists."$'\n'"Do you want to replace it?"; }
if ! wait_for 60 replace_asked; then
  [ "$(md5sum <"$out/saved.dat")" = "$saved" ] ||
    fail "Return in the save dialog wrote the image over saved.dat (the dialog proposed that file)"
  if find_window "Save As"; then fail "saved.dat typed over an existing file was saved unasked, or nothing happened"; fi
  fail "the save dialog closed without asking whether to replace saved.dat"
fi
give_keys "$window" "the question whether to replace saved.dat"
xdotool key Return
gone --within 60 "Confirm Save As" || fail "Return did not answer the question whether to replace saved.dat ($(seen))"
find_window "Save As" || fail "No to replacing saved.dat closed the save dialog"
give_keys "$save_dialog" "the save dialog"
xdotool key Escape
gone --within 60 "Save As" || fail "Escape did not leave the save dialog"
kill -0 "$smoke_pid" 2>/dev/null || fail "the program ended although its image was not saved"
[ "$(md5sum <"$out/saved.dat")" = "$saved" ] || fail "saved.dat changed although replacing it was refused"

times() {  # <what> <measured> <bound>
  awk -v what="$1" -v t="$2" -v b="$3" 'BEGIN { printf "%s: %.2f s from Alt+O to the box (bound %.2f s, ratio %.2f)\n", what, t, b, t / b }'
}
times read "$read_time" 5.10
times write "$write_time" 3.74

# Alt+F4 asks the exit question; Return answers Yes, No to the save
# question (Alt+N) and the program ends with status 0, letting go of the
# line.
leave_to_save_question
xdotool key alt+n
trap stop_simulator EXIT
wait_for 60 program_gone || { kill -KILL "$smoke_pid"; fail "the program did not end after Yes"; }
status=0
wait "$smoke_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
flock -n "$slave" true || fail "the program still holds $slave"
echo "radio smoke passed; screenshots: $out/read-dialog.png $out/after-read.png"
