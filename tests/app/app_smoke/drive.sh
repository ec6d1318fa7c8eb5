#!/usr/bin/env bash
# The part of run.sh that runs inside the virtual X server.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
touch "$out/started"
# A minimum time by nature: SysInfo.Ini must be written after this moment
# to count as written, later than the time stamp's resolution.
sleep 1
smoke_start "$program" "$out"
find_window --within 60 "N41/N42" || fail "no main window titled N41/N42"
main=$window

# Maximised: the main window covers the screen's width.
main_maximised() {
  read -r _ width < <(xdotool getwindowgeometry --shell "$main" | grep '^WIDTH' | tr '=' ' ')
  [ "$width" -ge 1000 ]
}
wait_for 60 main_maximised || fail "the main window is not maximised: width $width, wanted 1000 or more"

# The menu bar, the tool bar, the tree and the status bar are drawn: the
# main window's picture is not one colour in each of the bands they hold.
# The picture is taken again until they are (the first paint may still be
# on its way); missing names what the last picture lacked. It is the
# reference for the model and band panels of the status bar below, so those
# must show their text in it, not merely the rest of the bar.
distinct() {  # distinct colours of main.png in the rectangle x y w h
  convert "$out/main.png" -crop "$3x$4+$1+$2" +repage -unique-colors -format "%w" info:
}
panels=(372 752 236 12)  # x y w h of the model and band panels
main_drawn() {
  smoke_shot main.png
  missing=""
  [ "$(distinct 0 30 400 40)" -gt 2 ] || missing+=" the menu and tool bar at the top;"
  [ "$(distinct 0 120 180 200)" -gt 2 ] || missing+=" the tree at the left;"
  [ "$(distinct 0 740 600 28)" -gt 2 ] || missing+=" the status bar at the bottom;"
  [ "$(distinct "${panels[@]}")" -gt 2 ] || missing+=" the model and band panels' text;"
  [ -z "$missing" ]
}
wait_for 60 main_drawn || fail "the main window lacks:$missing"

# The print server's library, and the score of libraries it brings, are
# loaded when the program first asks for the printers, not at start.
grep -q '/libcups\.so' "/proc/$smoke_pid/maps" && fail "the started program has loaded the print library before anything printed"

# A resting pointer costs nothing: parked over the function tree (a suite
# control with hot tracking); the status bar's clock ticks once a second.
smoke_rest_wakeups 60 600 "the tree"

# Setup > Model Information from the keyboard (Alt+S, then its letter M),
# closed by its Cancel button (Alt+C): the model panel of the status bar is
# as it was, and the image stays clean, so leaving below asks nothing more
# than the exit question.
# The Setup menu is a window of its own: M goes to it once it is shown.
give_keys "$main" "the main window"
xdotool key alt+s
wait_shown_windows 2 "Alt+S opened no Setup menu"
xdotool key m
find_window --within 60 "Model Information" || fail "Alt+S, M opened no model dialog"
model=$window
give_keys "$model" "the model dialog"
shot_when_drawn "$model" model.png
eval "$(xdotool getwindowgeometry --shell "$model" | sed 's/^/model_/')"
area_mark model-area.ppm "$model_X" "$model_Y" "$model_WIDTH" "$model_HEIGHT"
xdotool key alt+c
gone --within 60 "Model Information" || fail "Alt+C did not close the model dialog"
# The main window has repainted where the dialog was before the status bar
# is compared.
wait_area_change 60 model-area.ppm "$model_X" "$model_Y" "$model_WIDTH" "$model_HEIGHT" ||
  fail "the place of the model dialog was not repainted after it closed"
smoke_shot after-model.png
crop="${panels[2]}x${panels[3]}+${panels[0]}+${panels[1]}"
[ "$(convert "$out/main.png" "$out/after-model.png" -crop "$crop" +repage -compose difference \
      -composite -format "%[fx:maxima]" info:)" = 0 ] ||
  fail "the model or band panel changed (before: $(convert "$out/main.png" -crop "$crop" +repage -unique-colors -format "%w" info:) colours, after: $(convert "$out/after-model.png" -crop "$crop" +repage -unique-colors -format "%w" info:) colours; main.png and after-model.png kept)"

# Help > About (the menu's last entry), closed by a click on its background.
about_window() {  # sets about to the shown window titled like the main window that is not it
  local w
  about=""
  for w in $(program_windows --shown "N41/N42"); do
    [ "$w" != "$main" ] && about=$w
  done
  [ -n "$about" ]
}
# Without a window manager nobody gives the focus back when a dialog goes.
give_keys "$main" "the main window"
xdotool key alt+h
wait_shown_windows 2 "Alt+H opened no Help menu"
xdotool key Up Return
wait_for 60 about_window || fail "Help > About showed no about box"
shot_when_drawn "$about" about.png
eval "$(xdotool getwindowgeometry --shell "$about")"
xdotool mousemove --sync "$((X + 8))" "$((Y + HEIGHT - 6))" click 1
gone_window --within 60 "$about" ||
  fail "a click on the about box's background did not close it"

# File > Print Preview by its key (Ctrl+V): the report engine's preview
# window comes up maximised over the main window and shows the summary's
# first page; Escape closes it.
other_window() {  # sets other to a shown window of the program that is not the main window
  local w
  other=""
  for w in $(program_windows --shown); do
    [ "$w" != "$main" ] && other=$w
  done
  [ -n "$other" ]
}
give_keys "$main" "the main window"
xdotool key ctrl+v
wait_for 60 other_window || fail "Ctrl+V opened no preview window"
preview=$other
colours() {  # distinct colours of preview.png in the rectangle x y w h
  convert "$out/preview.png" -crop "$3x$4+$1+$2" +repage -unique-colors -format "%w" info:
}
# The pages are prepared into the open window: the picture is taken again
# until it shows the first page, or the wait gives up with what the last
# one lacked.
preview_shows_first_page() {
  smoke_shot preview.png
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  lacking="the preview window is not maximised: width $WIDTH, wanted 1000 or more"
  [ "$WIDTH" -ge 1000 ] || return 1
  # The white sheet on the grey desk below the tool bar, a Letter page at
  # 100 % (816 pixels wide, its frame included).
  read -r sheet_w _ sheet_x sheet_y < <(convert "$out/preview.png" -crop 990x690+4+52 +repage -fill black \
    +opaque white -format "%@\n" info: | tr 'x+' '  ')
  sheet_x=$((sheet_x + 4)) sheet_y=$((sheet_y + 52))
  lacking="no Letter page at 100 % in the preview: width $sheet_w, wanted 806 to 826"
  [ "$sheet_w" -ge 806 ] && [ "$sheet_w" -le 826 ] || return 1
  # The page header is on the sheet, and it is the first page: the key and
  # VOX rows stand 46 to 67 mm down (on the second page the channel group's
  # empty first row), and below them the page is empty.
  lacking="no page header on the sheet"
  [ "$(colours "$sheet_x" "$sheet_y" 800 150)" -ge 2 ] || return 1
  lacking="the preview does not show the first page"
  [ "$(colours $((sheet_x + 10)) $((sheet_y + 174)) 790 79)" -ge 2 ] || return 1
  lacking="the first page holds more than its rows"
  [ "$(colours $((sheet_x + 10)) $((sheet_y + 265)) 790 380)" = 1 ]
}
wait_for 60 preview_shows_first_page || fail "$lacking"
give_keys "$preview" "the preview window"
xdotool key Escape
gone_window --within 60 "$preview" ||
  fail "Escape did not close the preview window"

# Alt+F4 asks the exit question; Return answers Yes and the program ends.
give_keys "$main" "the main window"
xdotool key alt+F4
await_box "Alt+F4" "Confirmation" "$text_exit"
question=$window
shot_when_drawn "$question" question.png
give_keys "$question" "the exit question"
xdotool key Return
trap - EXIT
wait_for 60 program_gone || { kill -KILL "$smoke_pid"; fail "the program did not end after Yes"; }
status=0
wait "$smoke_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
[ "$out/prog/SysInfo.Ini" -nt "$out/started" ] || fail "SysInfo.Ini was not written"
echo "application smoke passed; screenshots: $out/main.png $out/model.png $out/about.png $out/preview.png $out/question.png"
