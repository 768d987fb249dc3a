#!/usr/bin/env bash
# Typing after each dialog closes, on a real X screen with a window manager: after the
# zero-limit message, the refused-limit message, the folder chooser cancelled and answered with
# OK, and the refused-name message, the keys typed next reach the field or editor that had the
# focus. Each step's typing changes what the screen shows (the title) or the disk.
#
#     on_xvfb.sh typing_after_dialogs_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

for folder in a b c d; do
  mkdir -p "$work/$folder"
  printf 'kept' >"$work/$folder/a long file name to shorten.txt"
done
start_wm
start_program "$work/a"

# The zero-limit message: the folder field has the focus again, and what is typed goes there.
xdotool key Return
wait_window '^Tarnwick$' >/dev/null
shot zero-limit-message >/dev/null
xdotool key Return
wait_window_gone '^Tarnwick$'
xdotool key ctrl+a
xdotool type "$work/b"
xdotool key Tab Tab
xdotool type 5
xdotool key Return
wait_title "Tarnwick - $work/b"

# The refused-limit message: the limit field has the focus again, its text selected.
xdotool key ctrl+a
xdotool type x
xdotool key Return
wait_window '^Tarnwick$' >/dev/null
shot refused-limit-message >/dev/null
xdotool key Return
wait_window_gone '^Tarnwick$'
xdotool type 6
xdotool key shift+Tab shift+Tab ctrl+a
xdotool type "$work/c"
xdotool key Return
wait_title "Tarnwick - $work/c"

# The chooser, cancelled: the folder field has the focus again.
xdotool key alt+b
wait_window '^Browse for Folder$' >/dev/null
shot chooser-open >/dev/null
xdotool key Escape
wait_window_gone '^Browse for Folder$'
xdotool key ctrl+a
xdotool type "$work/d"
xdotool key Return
wait_title "Tarnwick - $work/d"

# The chooser, answered with OK on the folder it opened on.
xdotool key alt+b
wait_window '^Browse for Folder$' >/dev/null
xdotool key Return
wait_window_gone '^Browse for Folder$'
xdotool key ctrl+a
xdotool type "$work/a"
xdotool key Return
wait_title "Tarnwick - $work/a"

# The refused-name message: the editor opens again and takes what is typed next.
xdotool key Tab Tab Tab Tab F2 ctrl+a  # the first row has the focus after the search
xdotool type 'bad|name'
xdotool key Return
wait_window '^Tarnwick$' >/dev/null
shot refused-name-message >/dev/null
xdotool key Return
wait_window_gone '^Tarnwick$'
xdotool key ctrl+a
xdotool type 'renamed.txt'
xdotool key Return
timeout 10 bash -c "until [[ -f '$work/a/renamed.txt' ]]; do :; done" || fail "the name typed after the message was not taken"
[[ $(cat "$work/a/renamed.txt") == kept ]] || fail "renamed.txt is not the listed file"

xdotool key Escape Escape
wait_program_end
echo "typing after each dialog closes: 1 passed, 0 failed"
