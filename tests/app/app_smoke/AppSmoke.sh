#!/usr/bin/env bash
# Steps the program's smoke runs share; sourcing this sources XSmoke.sh too.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../support/XSmoke.sh"

# start_driver <program> <out>: a driving script's start, with the arguments
# run.sh gives it: program and out set from them, here the drivers' folder,
# and the harness's output folder (smoke_out) out.
start_driver() {
  program=$1
  out=$2
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  smoke_out=$out
}

# prepare_program <vxn> <folder of the files beside the program> <out>: a
# scratch program folder <out>/prog (the program and its language and
# settings files) and a scratch config folder <out>/config, which the
# program's settings go to from now on. The program is hard-linked where the
# file system allows it: a test build's program is some hundreds of MB, and
# a copy per smoke run would fill a small disk.
prepare_program() {
  mkdir -p "$3"
  rm -rf "$3/prog" "$3/config"
  mkdir -p "$3/prog" "$3/config"
  ln "$1" "$3/prog/vxn" 2>/dev/null || cp "$1" "$3/prog/vxn"
  cp "$2"/* "$3/prog/"
  export XDG_CONFIG_HOME="$3/config"
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../lsan.supp:print_suppressions=0"
}

# Boxes told by their text, not only by their title (several boxes share
# "Confirmation"). The texts the drivers meet, as the English language file
# and the file dialogs give them:
text_exit="Do you wish to exit program?"
text_save="Do you wish to save the changes?"
text_read_ok="Reading Completed."
text_write_ok="Writing Completed."
text_link_error="Please check all connections and communication port settings."
text_model_wrong="Model Type Wrong."
text_port_error="Cannot Open Communication Port."
text_bad_frequency="The frequecy number come amiss!"
text_out_of_range="Frequecy is Out of range."
text_clear="Do you wish to Clear Data?"
known_box_texts=("$text_exit" "$text_save" "$text_read_ok" "$text_write_ok" "$text_link_error"
  "$text_model_wrong" "$text_port_error" "$text_bad_frequency" "$text_out_of_range" "$text_clear")
# The texts of the boxes that can end a transfer (the port's own reason may
# follow the port error's on a second line).
transfer_texts=("$text_read_ok" "$text_write_ok" "$text_link_error" "$text_model_wrong" "$text_port_error")
# Texts a driver adds for the boxes only it meets (a file's name in its text).
extra_box_texts=()
# box_pictures[<text>]: a picture of that text as the program's boxes draw
# it, made by box_text_pictures under <out>/box-texts.
declare -A box_pictures=()
# box_text_pictures <text>...: each text, and every known or extra text not
# drawn yet, gets its picture in box_pictures; those not drawn yet are drawn
# in one run of the program that draws them (VXN_BOX_TEXT).
box_text_pictures() {
  local text drawn=()
  for text in "$@" "${known_box_texts[@]}" "${extra_box_texts[@]}"; do
    [ -z "${box_pictures[$text]+drawn}" ] || continue
    box_pictures[$text]=$smoke_out/box-texts/${#box_pictures[@]}.ppm
    drawn+=("${box_pictures[$text]}" "$text")
  done
  [ ${#drawn[@]} -gt 0 ] || return 0
  mkdir -p "$smoke_out/box-texts"
  VXN_DISPLAY=headless "${VXN_BOX_TEXT:?the program that draws a box text}" "${drawn[@]}" ||
    fail "the box texts $(printf '"%s" ' "${drawn[@]}") could not be drawn"
}
# box_find <window> <text>...: sets box_text to the first of the texts the
# window shows, drawn as the program draws it; false when it shows none.
box_find() {
  local window=$1 text index pictures=()
  shift
  box_text_pictures "$@"
  for text in "$@"; do pictures+=("${box_pictures[$text]}"); done
  x_capture index x_look find "$window" "${pictures[@]}" || return 1
  box_text=${!index}
}
# box_said <window>: sets said to what the box shows: one of the known
# texts, or that it is none of them (its picture kept as box-<window>.png).
box_said() {
  local box_text
  if box_find "$1" "${known_box_texts[@]}" "${extra_box_texts[@]}"; then said="\"$box_text\""; return 0; fi
  x_look shot "$1" "$smoke_out/box-$1.png" 2>/dev/null || true
  said="none of the known texts (box-$1.png)"
}
# boxes_shown: the program's shown windows, each with its title, and what
# each box of a title a box has says: for a failure message.
boxes_shown() {
  local w title list=""
  while IFS=$'\t' read -r -u 3 w title; do
    case $title in
      Confirmation | Caution | "Confirm Save As" | VXN-N41/N42)
        box_said "$w"
        list+=" the box \"$title\" saying $said;" ;;
      *) list+=" \"$title\";" ;;
    esac
  done 3< <(program_windows --shown --titled)
  echo "windows shown:${list:- none}"
}
# find_box <title> <text>...: sets window to a shown box of the program of
# that title that shows one of the texts, and box_text to that text.
find_box() {
  local w title=$1 list
  shift
  program_windows_to list --shown "$title"
  for w in $list; do
    if box_find "$w" "$@"; then window=$w; return 0; fi
  done
  return 1
}
# await_box <what> <title> <text>...: waits at most 60 s for a box of that
# title saying one of the texts, after <what>; window is the box and
# box_text its text. A failure says what came instead: the windows shown,
# and what each box says.
await_box() {
  local what=$1
  shift
  wait_for 60 find_box "$@" ||
    fail "$what showed no box \"$1\" saying $(printf '"%s" or ' "${@:2}" | sed 's/ or $//') ($(boxes_shown))"
}

# start_transfer <what> <key> <title>: the key opens the transfer dialog
# titled so and Alt+O presses its OK; dialog is its window, transfer_started
# the moment of Alt+O (seconds).
start_transfer() {
  give_keys "$main" "the main window"
  xdotool key "$2"
  find_window --within 60 --shown "$3" || fail "$2 opened no $1 dialog ($(boxes_shown))"
  dialog=$window
  give_keys "$dialog" "the $1 dialog"
  transfer_started=$(date +%s.%N)
  xdotool key alt+o
}
# answer_transfer_box <what> <text>: the box that ends the transfer (at most
# 120 s after it began), told by its text, is kept as <what>-done.png and
# answered with Return; elapsed is the time from transfer_started to the
# box. True when it said the text; false when it said the link error
# instead; any other box fails the run.
answer_transfer_box() {
  wait_for 120 find_box "Confirmation" "${transfer_texts[@]}" || fail "the $1 never ended ($(boxes_shown))"
  elapsed=$(awk -v now="$(date +%s.%N)" -v start="$transfer_started" 'BEGIN { printf "%.2f", now - start }')
  local box=$window said=$box_text
  shot_when_drawn "$box" "$1-done.png"
  [ "$said" = "$2" ] || [ "$said" = "$text_link_error" ] ||
    fail "the $1 ended in the box \"Confirmation\" saying \"$said\" ($1-done.png), wanted \"$2\""
  give_keys "$box" "the box \"$said\" after the $1"
  xdotool key Return
  gone --within 60 "Confirmation" || fail "Return did not answer the box \"$said\" after the $1 ($(boxes_shown))"
  [ "$said" = "$2" ]
}

# Inside the server, with out set:
# start_simulator <simulator> <pacing baud> [model] [fault]: serves the simulated
# radio (model N41A unless named, band code 0xF4, its memory in <out>/radio.mem, its
# transcript in <out>/radio.log, the fault as the simulator names it, none unless
# named) on a pseudo-terminal, named to the program
# as COM1 (VXN_COM1; slave holds its path). stop_simulator ends it; the
# drive's EXIT trap calls it.
start_simulator() {
  # Read from a process substitution: the drive's shell keeps its one
  # coprocess for x_serve (XSmoke.sh).
  exec {simulator_said}< <(exec "$1" "${3:-N41A}" 0xF4 "$out/radio.mem" "$2" "${4:-none}" "$out/radio.log" 2>"$out/radio.err")
  simulator_pid=$!
  trap stop_simulator EXIT
  slave=""
  read -r -t 60 slave <&"$simulator_said" || true
  [ -n "$slave" ] || { cat "$out/radio.err"; fail "the simulator printed no slave path"; }
  export VXN_COM1=$slave
}
stop_simulator() {
  [ -n "${simulator_pid:-}" ] || return 0
  kill -TERM "$simulator_pid" 2>/dev/null || true
  wait "$simulator_pid" 2>/dev/null || true
  exec {simulator_said}<&-
}
# serve <fault> [model]: COM1 is a link (<out>/com1, VXN_COM1 names it) to a
# simulated radio with that fault ("none" for a clean one; the model N41A
# unless named), which replaces the one served before; "no-port": COM1
# names no device. The program opens the link anew with each transfer.
serve() {
  stop_simulator
  simulator_pid=""
  if [ "$1" = no-port ]; then
    ln -sfn "$out/no-such-port" "$out/com1"
  else
    start_simulator "$simulator" 0 "${2:-N41A}" "$1"
    ln -sfn "$slave" "$out/com1"
  fi
  export VXN_COM1=$out/com1
  trap 'smoke_finish; stop_simulator' EXIT
}

# write_radio_memory <file>: a radio's memory of 448 bytes from radio 0x000
# that a read keeps as it is: channel 1 on 462.5625 MHz without tones,
# channel 2 on 467.7125 MHz with 88.5 Hz both ways, the other fourteen empty
# (0xFF); the settings at 0x120-0x146 all 0, which the read's clamp keeps;
# elsewhere a pattern. The simulator writes the identity (N41A, band code
# 0xF4) over 0x170-0x175.
write_radio_memory() {
  local a byte escapes=""
  local channel1=(50 62 25 46 50 62 25 46 ff ff ff ff 00 00 ff ff)
  local channel2=(50 12 77 46 50 12 77 46 85 08 85 08 00 00 ff ff)
  # Built in a variable: a command substitution per byte would start 448
  # processes.
  for ((a = 0; a < 448; a++)); do
    if ((a >= 0x010 && a < 0x020)); then byte=${channel1[a - 0x010]}
    elif ((a >= 0x020 && a < 0x030)); then byte=${channel2[a - 0x020]}
    elif ((a >= 0x030 && a < 0x110)); then byte=ff
    elif ((a >= 0x120 && a <= 0x146)); then byte=00
    else printf -v byte '%02x' $(((a * 7 + 3) % 256))
    fi
    escapes+="\\x$byte"
  done
  printf '%b' "$escapes" >"$1"
}

# start_on_main_window [--sigterm]: the program started as smoke_start
# starts it, ended (and the simulated radio with it) when the drive leaves
# early; main is its main window once that has the focus (the program
# gives it the focus itself) and is drawn. The start under the sanitizers
# is the slowest step: on a machine whose every core is busy it has taken
# more than a minute.
start_on_main_window() {
  smoke_start "$@" "$program" "$out"
  trap 'smoke_finish; stop_simulator' EXIT
  find_window --within 300 "N41/N42" || fail "no main window titled N41/N42"
  main=$window
  wait_for 60 focused "$main" || fail "the main window has no focus"
  window_drawn --within 60 "$main" || fail "the main window was never drawn"
}

# save_as_typed <path> [key]: Ctrl+S on an image without a file of its own
# (or the key given: ctrl+a, Save As), the path typed straight into the save
# dialog (its name field has the keys) and Return: the file is written and
# the dialog gone.
save_as_typed() {
  # The keys go to the main window once it has them (back from a box
  # answered just before, say).
  wait_for 60 focused "$main" || fail "the main window did not have the keys for ${2:-Ctrl+S}"
  xdotool key "${2:-ctrl+s}"
  find_window --within 60 "Save As" || fail "${2:-Ctrl+S on an unnamed image} showed no save dialog"
  take_keys "the save dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for 60 test -s "$1" || fail "the path typed into the save dialog saved no file"
  gone --within 60 "Save As" || fail "the save dialog stayed open"
}
# gone [--within <seconds>] <title>: no window of the program has that title.
gone() {
  local look=(x_look)
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  "${look[@]}" --not windows "${smoke_program##*/}" "$1"
}

# open_typed <path>: Ctrl+O, the path typed straight into the open dialog
# and Return: the main window's name names the file.
open_typed() {
  wait_for 60 focused "$main" || fail "the main window did not have the keys for Ctrl+O"
  xdotool key ctrl+o
  find_window --within 60 "Open" || fail "Ctrl+O showed no open dialog"
  take_keys "the open dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  find_window --within 60 "N41/N42 [$1]" || fail "Ctrl+O and the typed path $1 did not open the file"
}

# open_vox_window: Edit > Vox Function by its keys; returns once the VOX
# gain level (the box vox_level_box on the screen) shows, which has the
# keys then (the window gives them to it).
vox_level_box=(388 160 100 14)
open_vox_window() {
  area_mark vox-level.ppm "${vox_level_box[@]}"
  xdotool key alt+e
  wait_shown_windows 2 "Alt+E opened no Edit menu"
  xdotool key v
  wait_area_change 60 vox-level.ppm "${vox_level_box[@]}" || fail "Edit > Vox Function showed no VOX gain level"
}

# leave_by_alt_f4 [<key answering the save question>]: Alt+F4 asks the exit
# question, Return answers Yes; with a key, the save question that follows
# for a changed image is answered with it. The program must end with status
# 0 (so the sanitizers found nothing).
leave_by_alt_f4() {
  xdotool key alt+F4
  await_box "Alt+F4" "Confirmation" "$text_exit"
  take_keys "the exit question"
  xdotool key Return
  if [ $# -gt 0 ]; then
    await_box "Yes to the exit question on a changed image" "Confirmation" "$text_save"
    take_keys "the save question"
    xdotool key "$1"
  fi
  wait_for 60 program_gone || fail "the program did not end after the exit question"
  # The program has ended; a simulated radio the drive started still ends
  # with the drive.
  trap stop_simulator EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# main_maximised: the main window ($main) covers the screen's width.
main_maximised() {
  local WIDTH=0 X Y HEIGHT SCREEN WINDOW geometry
  x_capture geometry xdotool getwindowgeometry --shell "$main" 2>/dev/null || true
  eval "$geometry"
  [ "$WIDTH" -ge 1000 ]
}

# start_other_program: another program with a window of its own, to give
# the focus to; other is that window once shown. It ends with the drive, or
# at stop_other_program.
start_other_program() {
  xmessage -geometry 300x80+600+600 "another program" &
  other_pid=$!
  trap 'kill "$other_pid" 2>/dev/null || true; smoke_finish; stop_simulator' EXIT
  other_window() {
    x_capture other xdotool search --name '^xmessage$' 2>/dev/null || true
    other=${other%%$'\n'*}
    [ -n "$other" ] && viewable "$other"
  }
  wait_for 60 other_window || fail "the other program showed no window"
}
stop_other_program() {
  kill "$other_pid" 2>/dev/null || true
  other_gone() {
    local found
    x_capture found xdotool search --name '^xmessage$' 2>/dev/null || true
    [ -z "$found" ]
  }
  wait_for 60 other_gone || fail "the other program did not end"
}

# Clicks as a person gives them (the click drivers).
# click_at <window> <x> <y>: a click at that point of the window (its client
# area and the frame the program draws), the pointer moved there first.
click_at() {
  local X Y WIDTH HEIGHT SCREEN WINDOW geometry
  x_capture geometry xdotool getwindowgeometry --shell "$1" || true
  eval "$geometry"
  xdotool mousemove --sync "$((X + $2))" "$((Y + $3))" click 1
}
# click_box_button <box> <buttons> <index>: a click on the button at that
# index (0 the leftmost) of a box's row of that many buttons, laid out as
# the program lays out its boxes: 75 wide, 25 high, 10 apart, centred, 8
# above the bottom edge.
click_box_button() {
  local X Y WIDTH HEIGHT SCREEN WINDOW row geometry
  x_capture geometry xdotool getwindowgeometry --shell "$1" || true
  eval "$geometry"
  row=$(($2 * 75 + ($2 - 1) * 10))
  click_at "$1" "$(((WIDTH - row) / 2 + $3 * 85 + 37))" "$((HEIGHT - 8 - 12))"
}
# answer_by_click <case> <title> <text> <buttons> <index> <button name>: the
# box of that title saying that text is up; after a picture of it, a click
# on the button answers it: the box goes.
answer_by_click() {
  await_box "$1" "$2" "$3"
  local box=$window
  shot_when_drawn "$box" "$1-box.png"
  if [ "${VXN_SMOKE_WM:-}" ] && [ "${iconify_first:-}" ]; then
    # The box iconified and brought back, as a task bar's click does.
    xdotool windowminimize "$box"
    gone_window --within 60 "$box" || fail "the box \"$3\" was not iconified ($1)"
    xdotool windowactivate "$box" 2>/dev/null || true
    viewable --within 60 "$box" || fail "the box \"$3\" did not come back from the iconify ($1)"
  fi
  window_drawn --within 60 "$box" || fail "the box \"$3\" was never drawn ($1)"
  click_box_button "$box" "$4" "$5"
  gone_window --within 20 "$box" ||
    fail "a click on $6 did not answer the box \"$2\" saying \"$3\" ($1; $(boxes_shown))"
}
# The transfer dialogs' buttons, in their client areas (with the frame the
# program draws).
transfer_dialog_ok=(119 74)
transfer_dialog_cancel=(224 74)
# The main window's menu bar titles, each at its middle in the window.
menu_file=(18 33)
menu_program=(112 33)
# menu_popup: sets popup to the program's shown menu (its one shown window
# without a title).
menu_popup() {
  program_windows_to popup --shown ""
  popup=${popup%%$'\n'*}
  [ -n "$popup" ]
}
# choose_by_clicks <case> <title x> <title y> <item>: a click on the main
# window's menu bar title at that point opens its menu, and a click on its
# item (0 the first; items 21 high, the first 3 below the menu's top)
# chooses it; each point taken from the window's place on the screen.
choose_by_clicks() {
  click_at "$main" "$2" "$3"
  wait_for 60 menu_popup || fail "a click on the menu bar opened no menu ($1; $(boxes_shown))"
  window_drawn --within 60 "$popup" || fail "the menu was never drawn ($1)"
  click_at "$popup" 40 "$((3 + 21 * $4 + 10))"
  gone_window --within 60 "$popup" || fail "a click on item $4 of the menu did not close it ($1; $(boxes_shown))"
}
# open_transfer <case> <how>: opens a transfer dialog: "menu:<item>" chooses
# that item of the Program menu by clicks, anything else is the key given to
# the main window.
open_transfer() {
  case $2 in
    menu:*) choose_by_clicks "$1" "${menu_program[@]}" "${2#menu:}" ;;
    *)
      give_keys "$main" "the main window ($1)"
      xdotool key "$2"
      ;;
  esac
}
# transfer_by_clicks <case> <how> <dialog title> <wanted text> <after>: the
# dialog opened as open_transfer does, a click on its Ok starts the
# transfer, and a click on OK answers the box that ends it, told by its
# text; the dialog then closes, or with <after> "stays" it stays (a
# completed write, a refused model) and a click on its Cancel closes it. A
# transfer a busy machine ended in the link-error box is tried again, five
# times at most (not for the link error wanted).
transfer_by_clicks() {
  local attempt dialog said
  for attempt in 1 2 3 4 5; do
    open_transfer "$1" "$2"
    # Shown: the dialog of the attempt before may still have its window,
    # hidden, until the program destroys it.
    find_window --within 60 --shown "$3" || fail "$2 opened no dialog \"$3\" ($1; $(boxes_shown))"
    dialog=$window
    window_drawn --within 60 "$dialog" || fail "the dialog \"$3\" was never drawn ($1)"
    click_at "$dialog" "${transfer_dialog_ok[@]}"
    wait_for 120 find_box "Confirmation" "${transfer_texts[@]}" ||
      fail "a click on Ok of \"$3\" ended in no box ($1; $(boxes_shown))"
    said=$box_text
    [ "$said" = "$4" ] || [ "$said" = "$text_link_error" ] ||
      fail "the transfer ended in the box saying \"$said\", wanted \"$4\" ($1)"
    answer_by_click "$1" "Confirmation" "$said" 1 0 OK
    if [ "$said" = "$4" ] && [ "$5" = stays ]; then
      window_drawn --within 60 "$dialog" || fail "the dialog \"$3\" was not drawn after \"$said\" ($1)"
      click_at "$dialog" "${transfer_dialog_cancel[@]}"
    fi
    gone --within 60 "$3" || fail "the dialog \"$3\" stayed after a click on OK of the box \"$said\" ($1)"
    [ "$said" != "$4" ] || return 0
    echo "the $1 ended in the link-error box (attempt $attempt): the radio answered too late on a busy machine"
  done
  fail "five transfers in a row ended in the link-error box ($1)"
}
# gone_window [--within <seconds>] <window>: the window is no longer shown.
gone_window() {
  local look=(x_look)
  if [ "${1:-}" = --within ]; then look+=(--for "$2"); shift 2; fi
  "${look[@]}" --not viewable "$1"
}
# edit_cell <row> <frequency>: that channel's RX Frequency cell gets the
# frequency, ended by Return.
edit_cell() {
  give_keys "$main" "the main window (channel $1)"
  xdotool mousemove --sync 300 "$((145 + 21 * ($1 - 1)))" click 1
  wait_for 60 focused "$main" || fail "a click on channel $1's cell did not give the main window the keys"
  xdotool type --delay 20 "$2"
  xdotool key Return
}
# program_ended <what>: the program has ended, with status 0.
program_ended() {
  wait_for 60 program_gone || fail "the program did not end ($1)"
  trap stop_simulator EXIT
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status ($1)"
}

