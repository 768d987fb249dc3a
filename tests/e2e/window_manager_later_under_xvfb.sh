#!/usr/bin/env bash
# The window manager starts after the program's window is on the screen, as on a slow login:
# once it has taken the window over, the window is the active one and takes the keys typed.
#
#     on_xvfb.sh window_manager_later_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/first/second"
launch_program "$work/first"
start_wm
timeout 20 bash -c "until [[ \$(xdotool getactivewindow 2>/dev/null) == $window ]]; do :; done" \
  || fail "the window manager did not make the window active"
shot taken-over >/dev/null
xdotool key ctrl+a
xdotool type "$work/first/second"
xdotool key Tab Tab
xdotool type 7
xdotool key Return
wait_title "Tarnwick - $work/first/second"

xdotool key Escape
wait_program_end
echo "keys reach the window once a window manager took it over: 1 passed, 0 failed"
