#!/usr/bin/env bash
# A column divider of the results list on a real X screen with a window manager: dragged to the
# right, the columns after it move by as much; double-clicked, the column before it fits its
# contents again; clicks on the header change no row's place.
#
#     on_xvfb.sh column_divider_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail
source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

mkdir -p "$work/files"
printf 'b' >"$work/files/bravo long file name.txt"
printf 'a' >"$work/files/alpha long file name.txt"
start_wm
start_program "$work/files"

# Search with a limit of 5: the folder field, Tab twice to the limit, GO! by RETURN.
xdotool key Tab Tab
xdotool type 5
xdotool key Return
found=$(find_word Folder)
read -r _ y left <<<"$found"
# "In Folder" stands a few pixels inside its column, whose divider is just left of "In"; the
# divider takes the mouse 4 pixels either side.
found=$(find_word In)
read -r _ _ inLeft <<<"$found"
divider=$((inLeft - 4))
xdotool mousemove --sync "$divider" "$y" mousedown 1
xdotool mousemove --sync $((divider + 40)) "$y" mousemove --sync $((divider + 80)) "$y" mouseup 1
found=$(find_word In)
read -r _ _ moved <<<"$found"
((moved >= inLeft + 70 && moved <= inLeft + 90)) || fail "after a drag of 80 pixels 'In Folder' went from $inLeft to $moved"
shot dragged >/dev/null

# A double click on the divider fits the column before it to its contents: the numbers, which
# are narrower than the header the program fitted it to.
xdotool mousemove --sync $((divider + 80)) "$y" click --repeat 2 --delay 80 1
deadline=$((SECONDS + 20))
while :; do
  found=$(find_word In)
  read -r _ _ back <<<"$found"
  ((back < inLeft && back > inLeft - 60)) && break
  ((SECONDS < deadline)) || fail "after a double click on the divider 'In Folder' stands at $back (it was at $inLeft)"
done

# A click on a column's header sorts nothing: the rows keep the order the walk found them in.
rows_order() {
  local found alphaY bravoY
  found=$(find_word alpha)
  read -r _ alphaY _ <<<"$found"
  found=$(find_word bravo)
  read -r _ bravoY _ <<<"$found"
  ((alphaY < bravoY)) && echo "alpha first" || echo "bravo first"
}
order=$(rows_order)
# The Name header stands above the names, on the headers' row ("Name" also starts the "Check
# for" choice's text, higher up).
found=$(find_word alpha)
read -r nameX _ _ <<<"$found"
xdotool mousemove --sync "$nameX" "$y" click 1
[[ $(rows_order) == "$order" ]] || fail "a click on the Name header changed the rows' order ($order before)"

xdotool key Escape
wait_program_end
echo "a column divider dragged and double-clicked: 1 passed, 0 failed"
