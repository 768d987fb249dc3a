#!/usr/bin/env bash
# The row's context menu on a real X screen with a window manager: Shift+F10 opens it, a real
# click on "Shorten to the limit" (found by reading the screen) fills the editor with a free
# name within the limit, and RETURN renames the file to it.
#
#     on_xvfb.sh assistant_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/files"
printf 'kept' >"$work/files/a rather long file name to shorten.txt"
printf 'there' >"$work/files/a rather.txt"
start_wm
start_program "$work/files"

# Search with a limit of 12; once the caption tells it is done, the list and its first row.
xdotool key Tab Tab
xdotool type 12
xdotool key Return
find_word still >/dev/null
xdotool key Tab Tab shift+F10  # the first row has the focus after the search
at=$(find_on_screen Shorten)
read -r x y <<<"$at"
xdotool mousemove "$x" "$y" click 1
shot clicked >/dev/null
xdotool key Return
timeout 10 bash -c "until [[ -e '$work/files/a ra (2).txt' ]]; do :; done" || fail "the file was not renamed to the suggestion"
[[ $(cat "$work/files/a ra (2).txt") == kept && $(cat "$work/files/a rather.txt") == there ]] \
  || fail "the files' contents changed"

xdotool key Escape
wait_program_end
echo "shortened from the context menu on the screen: 1 passed, 0 failed"
