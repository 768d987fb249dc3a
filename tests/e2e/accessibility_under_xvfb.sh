#!/usr/bin/env bash
# What a screen reader reads of the program on a real X screen: the program on a desktop
# accessibility bus of its own (a D-Bus session with the AT-SPI registry), driven with real keys
# while accessibility_check.py reads the bus: the results table, the labelled fields, the row's
# menu, a message box and the folder chooser, and the focus moving from row to row.
#
#     on_xvfb.sh accessibility_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

start_accessibility_bus

folder=$work/files
mkdir -p "$folder/inner/deeper"
touch "$folder/a-name-well-over-the-limit.txt" "$folder/the-third-name-over-twenty.txt" \
      "$folder/short.txt" "$folder/inner/another-long-name-in-a-folder.txt" "$folder/odd: name.txt"

start_wm
# The reader listens before the program starts, as a screen reader on a desktop does.
/usr/bin/python3 "$(dirname "$0")/accessibility_check.py" "$folder" "$work/listening" &
checker=$!
until [[ -s $work/listening ]]; do
  kill -0 "$checker" 2>/dev/null || fail "the screen reader's side did not start listening"
done
start_program "$folder"
wait "$checker" || fail "a screen reader does not read what the window shows"
shot done >/dev/null
xdotool key Escape
wait_program_end
