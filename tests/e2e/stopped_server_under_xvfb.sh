#!/usr/bin/env bash
# A rename in the list while the folder's server has stopped answering, on a real screen: the
# window goes on painting (it is resized and drawn anew) and says what it waits for, ESC gives up
# waiting at once, and once the server answers again the row shows the rename the file system
# made; the program then ends cleanly.
#
#     on_xvfb.sh stopped_server_under_xvfb.sh PATH/TO/tarnwick SCREENSHOTS PATH/TO/tarnwick_stallfs
set -euo pipefail
here=$(dirname "$0")
source "$here/screen.sh"
screen_begin "$1" "$2"
stallfs=$3

mkdir -p "$work/source"
printf 'kept' > "$work/source/a rather long file name.txt"
start_stallfs "$stallfs" "$work/source"

start_wm
start_program "$work/nas"
xdotool key Tab Tab
xdotool type "12"
xdotool key Return
find_word "rather" >/dev/null
xdotool key Tab Tab F2  # the first row has the focus after the search
xdotool key ctrl+a
xdotool type "short.txt"

stop_stallfs
xdotool key Return
find_word "Renaming" >/dev/null
shot "the rename waits" >/dev/null

# The window still paints: resized, it is drawn anew at its new size.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowsize --sync "$window" $((WIDTH + 120)) $((HEIGHT + 80))
timeout 10 bash -c "until [[ \$(xwininfo -id $window | awk '/Width:/ { print \$2 }') == $((WIDTH + 120)) ]]; do :; done" \
  || fail "the window was not resized while the rename waited"
find_word "Renaming" >/dev/null
shot "resized while the rename waits" >/dev/null

elapsed=$(press_until_changed Escape) || exit 1
echo "ESC to the window answering again on the screen: ${elapsed} ms"
find_word "waits" >/dev/null
shot "given up waiting" >/dev/null
kill -0 "$pid" || fail "the program ended on ESC"

# The server answers again: the rename it now makes shows on its row.
kill -CONT "$server"
find_word "short.txt" >/dev/null
wait_word_gone "waits"
shot "renamed once the server answered" >/dev/null
[[ -f $work/source/short.txt && $(cat "$work/source/short.txt") == kept ]] || fail "the file was not renamed on the server"
grep -q 'short.txt' "$XDG_STATE_HOME/tarnwick/renames.journal" || fail "the rename made later is not in the journal"

# Undo while the server has stopped: looking at what can be renamed back waits, and ESC gives up
# at once with nothing changed. Once the server answers, undo's plan renames the file back.
stop_stallfs
xdotool key ctrl+z
find_word "Reading" >/dev/null
shot "the undo waits" >/dev/null
xdotool key Escape
wait_word_gone "Reading"
kill -0 "$pid" || fail "the program ended on ESC"
kill -CONT "$server"
xdotool key ctrl+z
undo=$(wait_window '^Rename Plan$')
xdotool windowactivate --sync "$undo" 2>/dev/null || xdotool windowfocus --sync "$undo"
xdotool key alt+a
timeout 20 bash -c "until [[ -f '$work/source/a rather long file name.txt' ]]; do :; done" || fail "undo's Apply did not rename the file back"
xdotool key Escape
wait_window_gone '^Rename Plan$'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
find_word "rather" >/dev/null
shot "renamed back once the server answered" >/dev/null
[[ -f "$work/source/a rather long file name.txt" ]] || fail "the file was not renamed back on the server"

# The folder chooser on the stopped server: the folder shows as waiting, and the chooser and the
# window go on answering.
stop_stallfs
xdotool key alt+b
chooser=$(wait_window "^Browse for Folder$")
xdotool windowactivate --sync "$chooser" 2>/dev/null || true
# It opens on the mount, whose listing waits: the selection moves on so that its label, "nas
# (waiting for an answer)", is read off a plain background.
xdotool key Right Down
find_word "answer)" >/dev/null
shot "the chooser waits on the folder" >/dev/null
xdotool key Escape
wait_window_gone "^Browse for Folder$"
kill -CONT "$server"

xdotool key alt+F4
wait_program_end
echo "stopped server on the screen: 1 passed, 0 failed"
