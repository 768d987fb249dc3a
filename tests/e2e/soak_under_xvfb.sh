#!/usr/bin/env bash
# Many searches whose row counts sweep through the rows the list shows, at window sizes down to
# the smallest the window allows, each followed by a rename begun and abandoned and a scroll,
# with a busy processor beside the program: the program survives every one, and the caption
# counts what each search found.
#
#     on_xvfb.sh soak_under_xvfb.sh PATH/TO/tarnwick SCREENSHOTS
set -euo pipefail
here=$(dirname "$0")
source "$here/screen.sh"
screen_begin "$1" "$2"

busy() { while :; do :; done; }
busy &
hog=$!
trap 'kill "$hog" 2>/dev/null || true; screen_end' EXIT

tree=$work/tree
mkdir -p "$tree"
# The folder holds exactly COUNT files whose names are over the limit.
fill_tree() {
  local have
  have=$(find "$tree" -type f | wc -l)
  while ((have < $1)); do
    have=$((have + 1))
    touch "$tree/soak file number $have with a name over the limit.txt"
  done
  while ((have > $1)); do
    rm "$tree/soak file number $have with a name over the limit.txt"
    have=$((have - 1))
  done
}

alive() { [[ -e /proc/$program_pid/stat && $(cut -d' ' -f3 "/proc/$program_pid/stat") != Z ]]; }
# A raw dump is quick enough to take many times a search.
picture() { xwd -silent -id "$window" 2>/dev/null | md5sum; }

# Waits until two pictures of the window in a row are the same; prints the picture's sum.
settled() {
  local last now deadline=$((SECONDS + 10))
  last=$(picture)
  while now=$(picture) && [[ $now != "$last" ]]; do
    ((SECONDS < deadline)) || fail "the window kept changing"
    last=$now
  done
  echo "$now"
}

# Sets the window's outer size and waits until it has a size it keeps.
resize() {
  local before after deadline=$((SECONDS + 10))
  before=$(xdotool getwindowgeometry "$window" | grep Geometry)
  xdotool windowsize "$window" "$1" "$2"
  after=$before
  while [[ $after == "$before" ]] && ((SECONDS < deadline)); do
    after=$(xdotool getwindowgeometry "$window" | grep Geometry)
  done
  settled >/dev/null
  xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }'
}

# Presses GO! with RETURN in the limit field and waits until the window has shown the search's
# end; ROWS names the case.
search() {
  local before deadline=$((SECONDS + 10))
  before=$(settled)
  xdotool key Return
  until [[ $(picture) != "$before" ]]; do
    alive || fail "the program died on a search of $1 rows in a $shown window"
    ((SECONDS < deadline)) || fail "the window did not change after GO! ($1 rows, $shown)"
  done
  settled >/dev/null
  alive || fail "the program died on a search of $1 rows in a $shown window"
  searches=$((searches + 1))
}

start_wm
program_time_limit=300
start_program "$tree"
program_pid=$(xdotool getwindowpid "$window")
xdotool key Tab Tab
xdotool type "20"

searches=0
# From the smallest window the program allows to one with room for many rows.
for size in "1 1" "602 345" "680 430"; do
  read -r width height <<<"$size"
  shown=$(resize "$width" "$height")
  # Two pages of the rows this height shows, and more: the list's rows start some 260 pixels
  # down the window and are some 17 pixels high.
  last=$(( 2 * ((${shown#*x} - 262) / 17 + 1) + 2 ))
  for ((count = 0; count <= last; count++)); do
    # An empty search first, so that the columns widen to the names again as they come, as in
    # a first search: a list that just fills up while its columns widen was the hard case.
    if ((count > 1)); then
      mv "$tree" "$tree.aside"
      mkdir "$tree"
      search 0
      rmdir "$tree"
      mv "$tree.aside" "$tree"
    fi
    fill_tree "$count"
    search "$count"
    # On to the list past GO!, a rename begun and abandoned (ESC with no editor open would close
    # the window), a scroll with the wheel, and back to the limit field.
    xdotool key Tab Tab
    if ((count > 0)); then
      xdotool key Home F2
      xdotool type "x"
      xdotool key Escape
    fi
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 30)) click 5 click 4 click 5
    xdotool key shift+Tab shift+Tab
    alive || fail "the program died on a rename or a scroll with $count rows in a $shown window"
  done
  # The caption counts the last search's rows.
  settled >/dev/null
  find_word "($last" >/dev/null
  shot "$shown with $last rows" >/dev/null
done

kill "$hog"
xdotool key alt+F4
wait_program_end
echo "soak: $searches searches at 3 window sizes survived; 1 passed, 0 failed"
