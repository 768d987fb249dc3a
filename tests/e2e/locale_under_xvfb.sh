#!/usr/bin/env bash
# The program in the C locale (LANG=C, as in a container or an ssh session) on a real X screen:
# a folder named in UTF-8 shows as itself in the title, and "Shorten to the limit" writes a name
# of whole characters to the disk.
#
#     on_xvfb.sh locale_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

folder="$work/Grüße"
long="Cafés Очень длинное имя.txt"
# 20 bytes at most: the stem is cut before the Cyrillic letter whose second byte would not fit.
short="Cafés Очен.txt"
mkdir -p "$folder"
printf 'kept' >"$folder/$long"
start_wm
# Only the program runs in the C locale; the tools that read the screen keep theirs.
printf '#!/bin/sh\nexec env -u LC_CTYPE LANG=C LC_ALL=C "%s"\n' "$program" >"$work/in_c_locale"
chmod +x "$work/in_c_locale"
program=$work/in_c_locale
# xdotool's search reads a title by the locale and cannot find one of UTF-8, so the window is
# found by the title's start; the title as it is, in UTF-8, must then name the folder.
(cd "$folder" && timeout 120 "$program" >"$work/program.log" 2>&1) &
pid=$!
window=$(search_window '^Tarnwick - ') || true
[[ -n $window ]] || fail "no Tarnwick window appeared"
wait_title "Tarnwick - $folder"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

xdotool key Tab Tab
xdotool type 20
xdotool key Return
find_word still >/dev/null
shot listed >/dev/null
xdotool key Tab Tab shift+F10  # the first row has the focus after the search
find_on_screen Shorten >/dev/null
xdotool key s
shot suggested >/dev/null
xdotool key Return
timeout 10 bash -c "until [[ -e '$folder/$short' ]]; do :; done" \
  || fail "the file was not renamed to '$short': $(ls "$folder")"
[[ $(cat "$folder/$short") == kept ]] || fail "the file's content changed"
shot renamed >/dev/null

xdotool key Escape
wait_program_end
mkdir -p "$keep" && cp "$work"/shots/*.png "$keep"/
echo "a UTF-8 name shown and shortened under LANG=C: 1 passed, 0 failed"
