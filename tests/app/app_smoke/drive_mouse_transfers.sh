#!/usr/bin/env bash
# Reading and writing the radio with the mouse only, as a person does it
# (run.sh ... drive_mouse_transfers.sh; VXN_RADIO_SIMULATOR names the
# simulator program; under the window manager VXN_SMOKE_WM names, else
# none): each transfer is chosen by clicks in the main window's menu, started
# by a click on its dialog's Ok, and the box that ends it is answered by a
# click on its OK, each point taken from where the window is on the screen.
# A read from one simulated radio and a write to a blank one leave that one
# with the first one's memory; a radio of another model and a port that
# cannot be opened give their boxes, answered the same way. The program is
# left by File > Exit and the questions' buttons. A click that does not
# answer its box or close its dialog fails the run, naming both.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
rm -f "$out"/radio.mem "$out"/radio.log "$out"/radio.err "$out"/read.mem "$out"/com1
write_radio_memory "$out/radio.mem"
serve none
# The radio's memory with its identity, as the simulator keeps it.
cp "$out/radio.mem" "$out/read.mem"
start_on_main_window

transfer_by_clicks read menu:0 "Read data From radio" "$text_read_ok" closes
# A blank radio of the same model takes the image read.
stop_simulator
head -c 448 /dev/zero | tr '\0' '\377' >"$out/radio.mem"
serve none
transfer_by_clicks write menu:1 "Write data to radio" "$text_write_ok" stays
# The simulator keeps its memory once the session ended: the channels and
# settings (0x000-0x16F) and the block after the identity (0x178-0x18F) as
# read from the first radio; the write stamps the identity and its time.
written_as_read() {
  cmp -s -n 368 "$out/radio.mem" "$out/read.mem" && cmp -s -i 376 -n 24 "$out/radio.mem" "$out/read.mem"
}
wait_for 60 written_as_read ||
  fail "the radio written differs from the radio read ($(cmp -l -n 400 "$out/radio.mem" "$out/read.mem" | head -5 | tr '\n' ' '))"

serve wrong-model
transfer_by_clicks model-wrong menu:0 "Read data From radio" "$text_model_wrong" stays
# A port that cannot be opened: the box comes as the read dialog opens, and
# the dialog closes once a click on OK answered it.
serve no-port
choose_by_clicks port-error "${menu_program[@]}" 0
find_window --within 60 "Read data From radio" || fail "the menu's Read opened no read dialog (port-error)"
answer_by_click port-error "Confirmation" "$text_port_error" 1 0 OK
gone --within 60 "Read data From radio" || fail "the read dialog stayed after a click on OK of the port error"

# File > Exit by clicks, Yes to the exit question and No to the save
# question of the image read: the program ends.
choose_by_clicks exit "${menu_file[@]}" 6
answer_by_click exit-yes "Confirmation" "$text_exit" 2 0 Yes
answer_by_click save-no "Confirmation" "$text_save" 2 1 No
program_ended "after File > Exit and No to the save question"
echo "mouse transfers passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
