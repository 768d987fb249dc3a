#!/usr/bin/env bash
# The folder chooser on a real X screen with a window manager: a folder two levels down chosen
# by keys (Right opens a folder, then goes into it), then another one by mouse (a click on a
# folder's expand mark, a double click on a folder's name, a click on a name, OK), each time the
# main window taking the chosen folder.
#
#     on_xvfb.sh browse_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/top/alpha/beta" "$work/top/zeta/delta"
start_wm
start_program "$work/top"

# By keys: the chooser opens on the current folder, selected; Right opens it, Right goes to its
# first folder, and the same again reaches the folder two levels down.
xdotool key alt+b
wait_window '^Browse for Folder$' >/dev/null
xdotool key Right
find_word zeta >/dev/null
xdotool key Right Right
find_word beta >/dev/null
xdotool key Right
shot chosen-by-keys >/dev/null
xdotool key Return
wait_window_gone '^Browse for Folder$'
wait_title "Tarnwick - $work/top/alpha/beta"

# By mouse: the chooser opens on that folder, with its parents open. A double click on alpha
# closes it, which brings zeta up into view; a click on zeta's expand mark opens it, and a click
# on delta chooses delta.
xdotool key alt+b
wait_window '^Browse for Folder$' >/dev/null
found=$(find_word alpha)
read -r x y _ <<<"$found"
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
found=$(find_word zeta)
read -r _ y left <<<"$found"
# The expand mark stands in the indent just left of the name.
xdotool mousemove --sync $((left - 12)) "$y" click 1
found=$(find_word delta)
read -r x y _ <<<"$found"
xdotool mousemove --sync "$x" "$y" click 1
shot chosen-by-mouse >/dev/null
# OK's framed text does not read back well: it stands 54 dialog units (94 pixels) left of Cancel.
found=$(find_word Cancel)
read -r x y _ <<<"$found"
xdotool mousemove --sync $((x - 94)) "$y" click 1
wait_window_gone '^Browse for Folder$'
wait_title "Tarnwick - $work/top/zeta/delta"

xdotool key Escape
wait_program_end
echo "a folder two levels down chosen by keys and by mouse: 1 passed, 0 failed"
