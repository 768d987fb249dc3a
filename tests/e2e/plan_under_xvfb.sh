#!/usr/bin/env bash
# Shortening many names at once on a real X screen with a window manager: every row selected,
# Ctrl+Shift+S opens the plan, which shows the new names; Apply renames them on the disk,
# contents intact; then the program is closed and started again, and Ctrl+Z on the empty list
# renames the batch back, which the disk shows.
#
#     on_xvfb.sh plan_under_xvfb.sh PATH/TO/tarnwick KEEP
set -euo pipefail

source "$(dirname "$0")/screen.sh"
screen_begin "$1" "$2"

files=$work/files
mkdir -p "$files"
printf 'one' >"$files/the first long file name here.txt"
printf 'two' >"$files/the first long file name there.txt"
printf 'three' >"$files/Quarterly Report Final Version.pdf"
# Holds the name both first files would shorten to, in other case.
printf 'taken' >"$files/THE FIRST LONG.txt"
start_wm
start_program "$files"

# Search for names over 18 bytes, then every row selected on the list.
xdotool key Tab Tab
xdotool type 18
xdotool key Return Tab Tab Home shift+End
xdotool key ctrl+shift+s
plan=$(wait_window '^Rename Plan$')
xdotool windowactivate --sync "$plan" 2>/dev/null || xdotool windowfocus --sync "$plan"
find_word Cancel >/dev/null
find_word Old >/dev/null
shot plan >/dev/null
[[ -f "$files/the first long file name here.txt" ]] || fail "a file was renamed before Apply"

xdotool key alt+a
timeout 20 bash -c "until [[ ! -e '$files/the first long file name here.txt' && ! -e '$files/the first long file name there.txt' \
                             && ! -e '$files/Quarterly Report Final Version.pdf' ]]; do :; done" \
  || fail "the files were not renamed: $(ls "$files")"
find_word Renamed >/dev/null
shot applied >/dev/null

# Each new name fits the limit, is unique ignoring case, and holds its file's bytes.
python3 - "$files" <<'PY' || fail "the files after Apply are not as planned: $(ls "$files")"
import os, sys
folder = sys.argv[1]
names = os.listdir(folder)
assert len(names) == 4, names
assert len({n.casefold() for n in names}) == 4, names
contents = sorted(open(os.path.join(folder, n)).read() for n in names)
assert contents == ["one", "taken", "three", "two"], contents
for n in names:
    assert len(n.encode()) <= 18, n
PY

xdotool key Escape
wait_window_gone '^Rename Plan$'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key Escape
wait_program_end

# A new run: undo reads the journal the first one wrote.
start_program "$files"
xdotool key Tab Tab Tab Tab
xdotool key ctrl+z
# The undo is a plan too: each file's old name beside its name now, renamed back on Apply.
undo=$(wait_window '^Rename Plan$')
xdotool windowactivate --sync "$undo" 2>/dev/null || xdotool windowfocus --sync "$undo"
find_word Cancel >/dev/null
shot undo-plan >/dev/null
[[ -f "$files/the first (2).txt" ]] || fail "a file was renamed back before Apply"
xdotool key alt+a
timeout 20 bash -c "until [[ -e '$files/the first long file name here.txt' && -e '$files/the first long file name there.txt' \
                             && -e '$files/Quarterly Report Final Version.pdf' ]]; do :; done" \
  || fail "the files were not renamed back: $(ls "$files")"
[[ $(cat "$files/the first long file name here.txt") == one && $(cat "$files/the first long file name there.txt") == two
   && $(cat "$files/Quarterly Report Final Version.pdf") == three && $(cat "$files/THE FIRST LONG.txt") == taken ]] \
  || fail "a file's contents changed"
[[ $(ls "$files" | wc -l) == 4 ]] || fail "left over after undo: $(ls "$files")"
find_word Renamed >/dev/null
xdotool key Escape
wait_window_gone '^Rename Plan$'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key Escape
wait_program_end
echo "planned, applied and undone on the screen: 1 passed, 0 failed"
