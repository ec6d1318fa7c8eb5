#!/usr/bin/env bash
# A read on a line that gains one stray byte, as a person meets it (run.sh
# ... drive_stray_byte.sh; VXN_RADIO_SIMULATOR names the simulator program;
# under the window manager VXN_SMOKE_WM names, else none). The simulated
# radio answers unpaced, in bursts (as through a USB adapter), and sends a
# 0x00 40 ms before its reply to read request 10 (radio 0x050), once. The
# fresh image is saved as work.dat; Ctrl+R, Alt+O: the read ends in the
# link-error box, told by its text; after Return the read dialog closes, the
# window still names work.dat, the radio heard no request after that one and
# no end of a session, and Save As writes the image as work.dat holds it. A
# second read, on the line clean again, ends in "Reading Completed." and
# leaves the image without a file of its own.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/work.dat "$out"/after.dat

start_simulator "$simulator" 0 N41A stray-before-read:10
start_on_main_window
save_as_typed "$out/work.dat"
find_window --within 60 "N41/N42 [$out/work.dat]" || fail "the window's name does not name work.dat"

# read_from_radio <name> <text>: Ctrl+R, Alt+O; the read ends in a box
# saying that text (its picture <name>-done.png), which Return answers; the
# read dialog closes.
read_from_radio() {
  start_transfer "$1" ctrl+r "Read data From radio"
  answer_transfer_box "$1" "$2" ||
    fail "the $1 ended in the link-error box \"$text_link_error\" ($1-done.png), wanted \"$2\""
  gone --within 60 "Read data From radio" || fail "the read dialog stayed open after the box \"$2\" ($1)"
}
# heard <byte>: how often the radio heard that byte (hexadecimal) from the PC.
heard() { grep -c " pc $1\$" "$out/radio.log" 2>/dev/null || true; }

read_from_radio stray-byte-read "$text_link_error"
# The port is let go once the dialog closed; the radio's transcript then
# holds the handshake's two R's and requests 0-10.
wait_for 60 flock -n "$slave" true || fail "the program still holds $slave after the failed read"
wait_for 60 bash -c "[ \"\$(grep -c ' pc 52\$' '$out/radio.log')\" -ge 13 ]" ||
  fail "the radio heard $(heard 52) R bytes, wanted the handshake's two and requests 0-10"
[ "$(heard 52)" = 13 ] || fail "the read went on after the stray byte: the radio heard $(heard 52) R bytes, wanted 13"
[ "$(heard 45)" = 0 ] || fail "the failed read ended its session as a complete one would (the radio heard E)"
find_window "N41/N42 [$out/work.dat]" ||
  fail "after the link-error box the window no longer names work.dat: the read took the image ($(boxes_shown))"
# Save As writes the image: its bytes after the file's header (which holds
# the time of the save) are work.dat's.
give_keys "$main" "the main window"
save_as_typed "$out/after.dat" ctrl+a
differ=$(cmp <(tail -c +17 "$out/work.dat") <(tail -c +17 "$out/after.dat") 2>&1) ||
  fail "the image changed under the failed read: after.dat's bytes from 16 on differ from work.dat's ($differ)"

# The stray byte came once: the next read completes and takes the image,
# which then has no file of its own.
read_from_radio clean-read "$text_read_ok"
find_window --within 60 "N41/N42" || fail "after \"$text_read_ok\" the window's name still names a file"
leave_by_alt_f4 n
echo "stray byte passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
