#!/usr/bin/env bash
# The clipboard on a real X screen with a window manager: part of a listed name is copied in
# the label editor and pasted into the new name, the copied text reaches the desktop's
# clipboard, a text another program put there pastes into the next name, and Ctrl+C on the
# list copies a row's full path.
#
#     on_xvfb.sh clipboard_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail

source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/files"
printf 'first' >"$work/files/the first long file name here.txt"
printf 'second' >"$work/files/the second long file name.txt"
start_wm
start_program "$work/files"

# Search, then open the first row's editor: Tab twice to the limit, GO!, then the list.
xdotool key Tab Tab
xdotool type 20
xdotool key Return Tab Tab F2  # the first row has the focus after the search
# The last word of the name ("here.txt" or "name.txt"), copied, then pasted after a new start.
xdotool key End ctrl+shift+Left ctrl+c ctrl+a
xdotool type "x-"
xdotool key ctrl+v Return
timeout 10 bash -c "until ls '$work/files' | grep -q '^x-'; do :; done" || fail "no file was renamed to x-..."
renamed=$(ls "$work/files" | grep '^x-')
copied=$(timeout 5 xclip -o -selection clipboard) || fail "the desktop's clipboard holds nothing"
[[ $renamed == "x-$copied" && ($copied == here.txt || $copied == name.txt) ]] \
  || fail "renamed to '$renamed' with '$copied' on the clipboard"

# The next row's editor is open now: paste what another program copied.
printf 'pasted from outside.txt' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v Return
timeout 10 bash -c "until [[ -e '$work/files/pasted from outside.txt' ]]; do :; done" \
  || fail "the text another program copied was not pasted"

# Ctrl+C on the list copies the selected row's full path.
xdotool key ctrl+c
expected="$work/files/pasted from outside.txt"
timeout 10 bash -c "until [[ \$(xclip -o -selection clipboard) == '$expected' ]]; do :; done" \
  || fail "Ctrl+C on the list left '$(xclip -o -selection clipboard)' on the clipboard"

xdotool key Escape
wait_program_end
echo "copied and pasted on the screen: 1 passed, 0 failed"
