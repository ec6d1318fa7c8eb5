#!/usr/bin/env bash
# The program started with a language file that exists but cannot be read
# (run.sh ... drive_unreadable_language.sh; under the window manager
# VXN_SMOKE_WM names, else none): SysInfo.Ini chooses Chinese, and
# Chinese.Ini is a folder, which nobody can read as a file (and, where
# permissions hold, that is not as root, a file without read permission).
# The program starts complete, as without the file: its box names the file
# once, and after its OK the main window has its title, and a window
# translated from the same file later brings no second box.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
language=$out/prog/Chinese.Ini
sed -i 's/^DefaultLanguage=.*/DefaultLanguage=1/' "$out/prog/SysInfo.Ini"
grep -q '^Language=English|Chinese' "$out/prog/SysInfo.Ini" || fail "SysInfo.Ini does not list Chinese second"

# started_complete <what> <reason>: the program started on that unreadable
# file shows one box (titled with the program's title) over its main window,
# saying it cannot open the file and why; Return answers it, and the main
# window is titled and takes the keys. Edit > Vox Function, translated from
# the same file, shows and brings no second box.
started_complete() {
  smoke_start --sigterm "$program" "$out"
  local text="Cannot open file \"$language\". $2"
  extra_box_texts=("$text")
  find_window --within 300 "VXN-N41/N42" || fail "$1: the program said nothing of its language file"
  await_box "$1: the start" "VXN-N41/N42" "$text"
  local box=$window
  take_keys "the box about $1"
  shot_when_drawn "$box" unreadable-box.png
  xdotool key Return
  gone --within 60 "VXN-N41/N42" || fail "$1: Return did not answer the box ($(boxes_shown))"
  if ! find_window --within 60 "N41/N42"; then
    find_window && fail "$1: after the box the main window is titled \"$(xdotool getwindowname "$window")\", not N41/N42"
    fail "$1: no main window after the box"
  fi
  main=$window
  wait_for 60 focused "$main" || fail "$1: the main window has no focus after the box"
  shot_when_drawn "$main" unreadable-main.png
  open_vox_window
  [ "$(shown_windows)" = 1 ] || fail "$1: the Vox Function window came with $(shown_windows) windows of the program shown (a second box?)"
  # Alt+F4 and Yes to the exit question end it with status 0.
  xdotool key alt+F4
  await_box "$1: Alt+F4" "Confirmation" "$text_exit"
  take_keys "$1: the exit question"
  xdotool key Return
  trap - EXIT
  wait_for 60 program_gone || { kill -KILL "$smoke_pid"; fail "$1: the program did not end after Yes"; }
  local status=0
  wait "$smoke_pid" || status=$?
  [ "$status" = 0 ] || fail "$1: the program ended with status $status"
  echo "$1: the program started complete and said so once"
}

rm -f "$language"
mkdir "$language"
started_complete "a folder named Chinese.Ini" "Is a directory."
rmdir "$language"
cp "$here/../../../resources/beside/Chinese.Ini" "$language"
chmod 000 "$language"
if [ -r "$language" ]; then
  echo "a Chinese.Ini without read permission is read all the same (as root): not tried"
else
  started_complete "a Chinese.Ini without read permission" "Permission denied."
fi
echo "unreadable language file passed${VXN_SMOKE_WM:+ under $VXN_SMOKE_WM}"
