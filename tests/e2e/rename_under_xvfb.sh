#!/usr/bin/env bash
# The real program on a virtual X screen, driven by real X key events: search a folder, rename
# the one long name found from the keyboard, close with ESC, and check the file on disk.
#
#     on_xvfb.sh rename_under_xvfb.sh PATH/TO/tarnwick
set -euo pipefail
# Only for search_window: this run keeps its own folder.
source "$(dirname "$0")/screen.sh"

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The window keeps its place between runs: here, not in the user's own settings.
export XDG_CONFIG_HOME=$work/settings
printf 'kept' > "a rather long file name to shorten.txt"
touch short.txt

timeout 60 "$program" > "$work/program.log" 2>&1 &
pid=$!

window=$(search_window "^Tarnwick - ")
xdotool windowfocus --sync "$window"

# The folder field has the focus with the folder selected: Tab twice to the limit field.
xdotool key Tab Tab
xdotool type "20"
xdotool key Return   # GO!
xdotool key Tab Tab  # GO!, then the list
xdotool key F2       # the first row has the focus after the search: its editor
xdotool key ctrl+a
xdotool type "shortened.txt"
xdotool key Return   # accept: the file is renamed
xdotool key Escape   # end the program

if ! wait "$pid"; then
  echo "the program did not end cleanly" >&2
  cat "$work/program.log" >&2
  exit 1
fi
if [[ ! -f shortened.txt || $(cat shortened.txt) != kept || -e "a rather long file name to shorten.txt" ]]; then
  echo "the file was not renamed:" >&2
  ls -la >&2
  cat "$work/program.log" >&2
  exit 1
fi
echo "renamed through the real program: 1 passed, 0 failed"
